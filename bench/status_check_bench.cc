// The status check runs at every refresh: at start, after each command, and every 30 minutes. With
// a stored game path that still checks, its cost is the two site requests (the latest release and
// the link status) plus its own reads of the settings, the game folder, the installed packages and
// the mod's configuration, and the process scan of the game probe, which runs beside the requests.
//
// Measured side by side in one run (bench/paired.h), each at 200 and at 1,200 processes on the
// machine (sleeping processes are started to make up the number; the label says how many there
// were):
// - the game probe against a bare C scan of /proc that reads each process's comm: goal 1.2;
// - one check against the longer of the two bare libcurl requests and that bare scan: goal 1.2,
//   with the 1.4 KB stand-in of the mod package and with a package of the real size (1.5 MB). The
//   two rows should cost the same: the host keeps one memo of digests for all the checks of a
//   row, as the application does, so an unchanged package is hashed once.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/digest.h"
#include "base/guarded.h"
#include "base/platform/system.h"
#include "bench/paired.h"
#include "engine/game/game_folder.h"
#include "engine/game/game_probe.h"
#include "engine/packages/builtin_packages.h"
#include "engine/status/settings.h"
#include "engine/status/status_check.h"
#include "tests/support/loopback_site.h"
#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

constexpr char LATEST_PATH[] = "/api/client-mod/latest";
constexpr char LINK_PATH[] = "/api/client-mod/link-status";
constexpr char LINK_BODY[] =
    R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":"0.3.0"})";
constexpr double GOAL = 1.2;

class BenchHost : public StatusHost {
 public:
  Result<bool> launch_at_login_enabled() override { return false; }
  std::optional<StreamSnapshot> last_stream_snapshot() override {
    auto guard = stream_.lock();
    return guard ? **guard : std::nullopt;
  }
  SettingsStore& settings_store() override { return store_; }
  FileDigests& file_digests() override { return digests_; }
  const Result<std::filesystem::path>& executable_path() override { return exe_; }

 private:
  Guarded<std::optional<StreamSnapshot>> stream_;
  SettingsStore store_;
  FileDigests digests_;
  Result<std::filesystem::path> exe_ = platform::current_exe_path();
};

std::string as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A mod package of the real one's size: its manifest and 1.5 MB of incompressible data.
std::string real_size_package() {
  std::mt19937_64 random(7);
  std::string data(1568454, '\0');
  for (char& byte : data) {
    byte = static_cast<char>(random());
  }
  return test::ZipBuilder()
      .add("meta.xml", test::meta_xml("com.murv.client", *BUILTIN_MOD_VERSION))
      .add("res/gui/murv/data.bin", std::move(data))
      .build();
}

// A PC with the game installed and current, its path stored, and the site answering.
struct Setup {
  explicit Setup(const std::string& mod_package) {
    machine.set_env("XDG_CONFIG_HOME", (folder / "config").string());
    machine.set_env("MURV_API_BASE", site.base());
    const std::filesystem::path game = folder / "Games" / "World_of_Tanks";
    test::write_game_root(game, "1.22.0.1");
    const std::filesystem::path mods = game / "mods" / "1.22.0.1";
    test::write_file(mods / "com.murv.client.wotmod", mod_package);
    test::write_file(mods / "net.openwg.gameface_1.2.2.wotmod", as_text(BUILTIN_GAMEFACE_PACKAGE));
    test::write_file(game / "mods" / "configs" / "murv" / "config.json",
                     R"({"ingestKey":"key-1","nickname":"Tanker","realm":"eu"})");
    Settings settings;
    settings.gamePath = display_path(game);
    (void)save_settings(settings);
    site.on(LATEST_PATH, test::json_reply(R"({"version":")" + *BUILTIN_MOD_VERSION +
                                          R"(","sha256":")" + sha256_hex(mod_package) +
                                          R"(","size":0,"sizeLabel":"1.5 MB","updater":null})"));
    site.on(LINK_PATH, test::json_reply(R"({"linked":true,"modSeenSec":42})"));
  }

  test::TempDir folder;
  test::WineMachine machine{folder.path()};
  test::LoopbackSite site;
};

std::size_t process_count() {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    count += name.find_first_not_of("0123456789") == std::string::npos ? 1 : 0;
  }
  return count;
}

// Sleeping processes that make up the machine's process count to `target`, ended when it goes.
class ProcessCrowd {
 public:
  explicit ProcessCrowd(std::size_t target) {
    for (std::size_t count = process_count(); count < target; ++count) {
      crowd_.push_back(std::make_unique<test::SleepingProcess>("/bin/sleep", "sleep"));
    }
    count_ = process_count();
  }
  std::size_t count() const { return count_; }

 private:
  std::vector<std::unique_ptr<test::SleepingProcess>> crowd_;
  std::size_t count_ = 0;
};

// The floor of the probe: every process's comm read once, and compared, in plain C.
bool bare_comm_scan() {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) {
    return false;
  }
  bool found = false;
  char path[sizeof(dirent::d_name) + 8];
  char comm[32];
  while (const dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') {
      continue;
    }
    std::snprintf(path, sizeof path, "%s/comm", entry->d_name);
    const int handle = ::openat(::dirfd(proc), path, O_RDONLY | O_CLOEXEC);
    if (handle < 0) {
      continue;
    }
    const ssize_t got = ::read(handle, comm, sizeof comm - 1);
    ::close(handle);
    if (got > 0 && ::strncasecmp(comm, "WorldOfTanks.ex\n", 16) == 0) {
      found = true;
    }
  }
  ::closedir(proc);
  return !found;  // no client runs here: a found one is a fault of the set-up
}

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One exchange on a fresh easy handle, with the headers the site client sends.
bool bare_request(const std::string& url, const char* post_body) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    return false;
  }
  std::string body;
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Murv-Updater/0.3.0");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (post_body != nullptr) {
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post_body);
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return code == CURLE_OK && status == 200 && !body.empty();
}

void label_with_processes(benchmark::State& state, const ProcessCrowd& crowd) {
  state.counters["processes"] = static_cast<double>(crowd.count());
}

void game_probe_vs_bare_comm_scan(benchmark::State& state) {
  const ProcessCrowd crowd(static_cast<std::size_t>(state.range(0)));
  bench::run_paired(
      state, [] { return !is_game_running(); }, bare_comm_scan, GOAL);
  label_with_processes(state, crowd);
}
BENCHMARK(game_probe_vs_bare_comm_scan)
    ->Arg(200)
    ->Arg(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One check with a stored path against the longer of (the two bare requests, the bare scan).
void check_vs_longer_of_requests_and_scan(benchmark::State& state, const std::string& package) {
  const ProcessCrowd crowd(static_cast<std::size_t>(state.range(0)));
  Setup setup(package);
  BenchHost host;
  const std::string latest = setup.site.url(LATEST_PATH);
  const std::string link = setup.site.url(LINK_PATH);
  using Clock = std::chrono::steady_clock;
  double checks = 0;
  double anchors = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const Status status = check_status(host);
    const Clock::time_point checked = Clock::now();
    const bool requests_ok = bare_request(latest, nullptr) && bare_request(link, LINK_BODY);
    const Clock::time_point requested = Clock::now();
    const bool scan_ok = bare_comm_scan();
    const Clock::time_point scanned = Clock::now();
    if (status.state != "ok" || status.accountState != "linked" || !requests_ok || !scan_ok) {
      state.SkipWithError(("unexpected state " + status.state).c_str());
      return;
    }
    const double check = std::chrono::duration<double>(checked - start).count();
    checks += check;
    anchors += std::max(std::chrono::duration<double>(requested - checked).count(),
                        std::chrono::duration<double>(scanned - requested).count());
    state.SetIterationTime(check);
  }
  state.counters["anchor_ms"] = anchors / static_cast<double>(state.iterations()) * 1e3;
  state.counters["ratio"] = checks / anchors;
  state.counters["goal"] = GOAL;
  state.SetLabel(checks <= GOAL * anchors ? "within goal" : "OVER GOAL");
  label_with_processes(state, crowd);
}

void check_with_stand_in_package(benchmark::State& state) {
  check_vs_longer_of_requests_and_scan(state, as_text(BUILTIN_MOD_PACKAGE));
}
BENCHMARK(check_with_stand_in_package)
    ->Arg(200)
    ->Arg(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void check_with_real_size_package(benchmark::State& state) {
  static const std::string package = real_size_package();
  check_vs_longer_of_requests_and_scan(state, package);
}
BENCHMARK(check_with_real_size_package)
    ->Arg(200)
    ->Arg(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
