// The status check runs at every refresh: at start, after each command, and every 30 minutes. With
// a stored game path that still checks, its cost is the two site requests (the latest release and
// the link status) plus its own reads of the settings, the game folder, the installed packages and
// the mod's configuration, and the process scan of the game probe. This measures one check against
// the loopback site beside the same two requests made bare with libcurl, so that the check's own
// share can be read off as the difference.
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "base/guarded.h"
#include "engine/game/game_folder.h"
#include "engine/packages/builtin_packages.h"
#include "engine/status/settings.h"
#include "engine/status/status_check.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

constexpr char LATEST_PATH[] = "/api/client-mod/latest";
constexpr char LINK_PATH[] = "/api/client-mod/link-status";
constexpr char LINK_BODY[] =
    R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":"0.3.0"})";

class BenchHost : public StatusHost {
 public:
  Result<bool> launch_at_login_enabled() override { return false; }
  std::optional<StreamSnapshot> last_stream_snapshot() override {
    auto guard = stream_.lock();
    return guard ? **guard : std::nullopt;
  }
  SettingsStore& settings_store() override { return store_; }

 private:
  Guarded<std::optional<StreamSnapshot>> stream_;
  SettingsStore store_;
};

std::string as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A PC with the game installed and current, its path stored, and the site answering.
struct Setup {
  Setup() {
    machine.set_env("XDG_CONFIG_HOME", (folder / "config").string());
    machine.set_env("MURV_API_BASE", site.base());
    const std::filesystem::path game = folder / "Games" / "World_of_Tanks";
    test::write_game_root(game, "1.22.0.1");
    const std::filesystem::path mods = game / "mods" / "1.22.0.1";
    test::write_file(mods / "com.murv.client.wotmod", as_text(BUILTIN_MOD_PACKAGE));
    test::write_file(mods / "net.openwg.gameface_1.2.2.wotmod", as_text(BUILTIN_GAMEFACE_PACKAGE));
    test::write_file(game / "mods" / "configs" / "murv" / "config.json",
                     R"({"ingestKey":"key-1","nickname":"Tanker","realm":"eu"})");
    Settings settings;
    settings.gamePath = display_path(game);
    (void)save_settings(settings);
    site.on(LATEST_PATH, test::json_reply(R"({"version":")" + *BUILTIN_MOD_VERSION +
                                          R"(","sha256":")" + *BUILTIN_MOD_SHA256 +
                                          R"(","size":0,"sizeLabel":"12 KB","updater":null})"));
    site.on(LINK_PATH, test::json_reply(R"({"linked":true,"modSeenSec":42})"));
  }

  test::TempDir folder;
  test::WineMachine machine{folder.path()};
  test::LoopbackSite site;
};

void status_check_with_stored_path(benchmark::State& state) {
  Setup setup;
  BenchHost host;
  for (auto _ : state) {
    Status status = check_status(host);
    if (status.state != "ok" || status.accountState != "linked") {
      state.SkipWithError(("unexpected state " + status.state).c_str());
      return;
    }
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(status_check_with_stored_path)->Unit(benchmark::kMillisecond);

std::size_t collect(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// One exchange on a fresh easy handle, as every site request makes it.
bool bare_request(const std::string& url, const char* post_body) {
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    return false;
  }
  std::string body;
  curl_slist* headers = nullptr;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Murv-Updater/0.3.0");
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 15000L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  if (post_body != nullptr) {
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post_body);
  }
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return code == CURLE_OK && status == 200 && !body.empty();
}

void bare_latest_and_link_requests(benchmark::State& state) {
  Setup setup;
  const std::string latest = setup.site.url(LATEST_PATH);
  const std::string link = setup.site.url(LINK_PATH);
  for (auto _ : state) {
    if (!bare_request(latest, nullptr) || !bare_request(link, LINK_BODY)) {
      state.SkipWithError("a bare request failed");
      return;
    }
  }
}
BENCHMARK(bare_latest_and_link_requests)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
