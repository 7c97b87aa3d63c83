// A status refresh with nothing pending beside the status check alone, in the running
// application: the difference is the refresh's own share (the tray icon brought in line on the
// main thread, the toast step's settings read, the "status" event to the page).
//
//   tests/support/gui-run build/bench/bench_status_refresh
//
// It needs a display and a session bus, which gui-run gives it. The application's loop runs on
// the main thread, as in the executable; the benchmarks run on a thread of their own, as the
// refreshes of the commands and the loop do.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "desktop/application.h"
#include "engine/game/game_folder.h"
#include "engine/packages/builtin_packages.h"
#include "engine/status/settings.h"
#include "engine/status/status_check.h"
#include "shell/app_status_host.h"
#include "shell/cell_registration.h"
#include "shell/engine_services.h"
#include "shell/facilities.h"
#include "shell/status_refresh.h"
#include "tests/desktop/test_page.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

constexpr char LATEST_PATH[] = "/api/client-mod/latest";
constexpr char LINK_PATH[] = "/api/client-mod/link-status";

std::string as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A PC with the game installed and current, its path stored, tray mode on (so that the refresh
// has an icon to keep in line), and the site answering.
struct Setup {
  Setup() {
    machine.set_env("XDG_CONFIG_HOME", (folder / "config").string());
    machine.set_env("XDG_DATA_HOME", (folder / "data").string());
    machine.set_env("MURV_API_BASE", site.base());
    const std::filesystem::path game = folder / "Games" / "World_of_Tanks";
    test::write_game_root(game, "1.22.0.1");
    const std::filesystem::path mods = game / "mods" / "1.22.0.1";
    test::write_file(mods / "com.murv.client.wotmod", as_text(BUILTIN_MOD_PACKAGE));
    test::write_file(mods / "net.openwg.gameface_1.2.2.wotmod", as_text(BUILTIN_GAMEFACE_PACKAGE));
    test::write_file(game / "mods" / "configs" / "murv" / "config.json",
                     R"({"ingestKey":"key-1"})");
    Settings settings;
    settings.gamePath = display_path(game);
    settings.startInTray = true;
    (void)save_settings(settings);
    site.on(LATEST_PATH, test::json_reply(R"({"version":")" + *BUILTIN_MOD_VERSION +
                                          R"(","sha256":")" + *BUILTIN_MOD_SHA256 +
                                          R"(","size":0,"sizeLabel":"12 KB","updater":null})"));
    site.on(LINK_PATH, test::json_reply(R"({"linked":true,"modSeenSec":42})"));
    page.add("/index.html",
             "<!doctype html><html><head><meta charset=\"utf-8\">"
             "<script src=\"./main.js\"></script></head><body></body></html>");
    page.add("/main.js", "nativeBridge.event.listen('status', () => {});\n");
  }

  test::TempDir folder;
  test::WineMachine machine{folder.path()};
  test::LoopbackSite site;
  test::TestPage page;
};

void status_check_alone(benchmark::State& state, const desktop::AppHandle& app) {
  shell::AppStatusHost host(app);
  for (auto _ : state) {
    Status status = check_status(host);
    if (status.state != "ok") {
      state.SkipWithError(("unexpected state " + status.state).c_str());
      return;
    }
    benchmark::DoNotOptimize(status);
  }
}

void refresh_with_nothing_pending(benchmark::State& state, const desktop::AppHandle& app) {
  for (auto _ : state) {
    Status status = shell::refresh_status(app);
    if (status.state != "ok") {
      state.SkipWithError(("unexpected state " + status.state).c_str());
      return;
    }
    benchmark::DoNotOptimize(status);
  }
}

// Both on the running application, which main builds first.
void register_benchmarks(const desktop::AppHandle& app) {
  benchmark::RegisterBenchmark("status_check_alone", status_check_alone, app)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("refresh_with_nothing_pending", refresh_with_nothing_pending, app)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace murv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  murv::Setup setup;
  murv::desktop::Builder builder;
  murv::shell::manage_cells(builder, std::nullopt);
  murv::shell::manage_engine_services(builder);
  murv::shell::register_facilities(builder);
  murv::Result<murv::desktop::Application> app =
      std::move(builder).build(murv::config::build_app_context(setup.page.assets()));
  if (!app) {
    std::fprintf(stderr, "the application was not built: %s\n", app.error().c_str());
    return 1;
  }
  const murv::desktop::AppHandle handle = app->handle();
  murv::register_benchmarks(handle);
  std::jthread runner([&handle] {
    // The first refresh puts the tray icon in place; the measured ones find it there.
    (void)murv::shell::refresh_status(handle);
    benchmark::RunSpecifiedBenchmarks();
    handle.exit(0);
  });
  const int code = app->run();
  runner.join();
  benchmark::Shutdown();
  return code;
}
