#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/digest.h"
#include "base/file_digests.h"
#include "desktop/application.h"
#include "engine/game/game_folder.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/mod_install.h"
#include "engine/self_update/executable_swap.h"
#include "engine/status/settings.h"
#include "engine/status/settings_store.h"
#include "shell/cell_registration.h"
#include "shell/facilities.h"
#include "shell/status_refresh.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/notification_probe.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"
#include "tests/support/zip_fixture.h"

// The running application as the shell's tests build it: the real window with a page that
// records the events it hears, the four cells, the engine's services with a stand-in executable,
// the site on the loopback address, a game folder below a temporary folder, and the fake
// notification server and tray watcher on the test's private bus.
namespace murv::test {

using namespace std::chrono_literals;

inline constexpr char LATEST_PATH[] = "/api/client-mod/latest";
inline constexpr char LINK_PATH[] = "/api/client-mod/link-status";
inline constexpr char DOWNLOAD_PATH[] = "/api/client-mod/download";
inline constexpr char UPDATER_PATH[] = "/api/client-mod/updater/download";
inline constexpr char STREAM_PATH[] = "/api/client-mod/stream-health";
inline constexpr char GAME_VERSION[] = "1.22.0.1";

// Long for a loopback exchange; only a broken test waits for them.
inline const shell::RefreshLimits TEST_LIMITS{{5s, 5s}, 5s, 5s};

// The page listens to every event the shell sends, and to "test-mark", which a test sends after
// the shell's own events to know that the page has heard everything before it.
inline TestPage listening_page() {
  TestPage page = standard_test_page();
  page.add("/main.js",
           "window.heard = [];\n"
           "Promise.all(['status', 'stream', 'play-bell', 'test-mark'].map((name) =>\n"
           "  nativeBridge.event.listen(name, (e) => window.heard.push(e))))\n"
           "  .then(() => { window.testReady = true; });\n");
  return page;
}

// The bodies of the notifications received so far.
inline std::vector<std::string> toast_bodies() {
  std::vector<std::string> bodies;
  for (const nlohmann::json& record : notification_records()) {
    bodies.push_back(record.value("body", ""));
  }
  return bodies;
}

// The site's record of a release, with the given updater block (JSON, "null" for none).
inline std::string release_json(const std::string& version, const std::string& sha256,
                                std::size_t size, const std::string& updater = "null") {
  return R"({"version":")" + version + R"(","sha256":")" + sha256 + R"(","size":)" +
         std::to_string(size) + R"(,"sizeLabel":"12 KB","updater":)" + updater + "}";
}

inline std::string builtin_mod() {
  return {BUILTIN_MOD_PACKAGE.begin(), BUILTIN_MOD_PACKAGE.end()};
}

class ShellApp : public TempDirTest {
 protected:
  ShellApp() {
    machine_.set_env("XDG_CONFIG_HOME", (temp_ / "config").string());
    machine_.set_env("XDG_DATA_HOME", (temp_ / "data").string());
    machine_.set_env("LOCALAPPDATA", std::nullopt);
    machine_.set_env("MURV_API_BASE", site_.base());
    offer_builtin_mod();
    site_.on(LINK_PATH, json_reply(R"({"linked":true,"modSeenSec":42})"));
    write_file(exe_, "the running version");
  }

  void SetUp() override {
    Result<BusService> server = start_notification_server();
    ASSERT_TRUE(server) << server.error();
    notifications_.emplace(std::move(*server));
    Result<BusService> watcher = BusService::start(FAKE_WATCHER, WATCHER_NAME);
    ASSERT_TRUE(watcher) << watcher.error();
    watcher_.emplace(std::move(*watcher));
  }

  // A game folder with the built-in mod (and, unless told, Gameface) installed and the mod's
  // key, known to the settings; the other settings as given.
  void install_game(Settings settings = Settings{}, bool with_gameface = true) {
    write_game_root(game_, GAME_VERSION);
    const std::filesystem::path mods = game_ / "mods" / GAME_VERSION;
    write_file(mods / "com.murv.client.wotmod", builtin_mod());
    if (with_gameface) {
      write_file(mods / "net.openwg.gameface_1.2.2.wotmod",
                 std::string(BUILTIN_GAMEFACE_PACKAGE.begin(), BUILTIN_GAMEFACE_PACKAGE.end()));
    }
    write_file(game_ / "mods" / "configs" / "murv" / "config.json", R"({"ingestKey":"key-1"})");
    settings.gamePath = display_path(game_);
    ASSERT_TRUE(save_settings(settings));
  }

  std::filesystem::path installed_mod() const {
    return game_ / "mods" / GAME_VERSION / "com.murv.client.wotmod";
  }

  // The site offers the mod `version` as a package of that version, with the updater block.
  void offer_mod(const std::string& version, const std::string& updater = "null") {
    const std::string package = package_of("com.murv.client", version);
    site_.on(LATEST_PATH,
             json_reply(release_json(version, sha256_hex(package), package.size(), updater)));
    ScriptedReply download;
    download.body = package;
    download.content_type = "application/octet-stream";
    site_.on(DOWNLOAD_PATH, download);
  }

  // The site offers the release that the executable carries, which the game folder holds.
  void offer_builtin_mod(const std::string& updater = "null") {
    site_.on(LATEST_PATH,
             json_reply(release_json(*BUILTIN_MOD_VERSION, *BUILTIN_MOD_SHA256, 0, updater)));
  }

  // An updater block for `version` whose executable, when started, writes its arguments (one a
  // line, after the line "started") to started_record(). The site serves that executable. The
  // record is written whole, to a temporary file beside it that is then renamed: a test that
  // waits for the record reads it as soon as it exists.
  std::string offer_executable(const std::string& version) {
    const std::string script = executable_script();
    ScriptedReply download;
    download.body = script;
    download.content_type = "application/octet-stream";
    site_.on(UPDATER_PATH, download);
    return R"({"version":")" + version + R"(","sha256":")" + sha256_hex(script) + R"(","size":)" +
           std::to_string(script.size()) + "}";
  }
  std::filesystem::path started_record() const { return temp_ / "started.txt"; }
  // The executable that offer_executable serves.
  std::string executable_script() const {
    const std::string record = started_record().string();
    return "#!/bin/sh\n{ echo started; for a in \"$@\"; do echo \"$a\"; done; } > '" + record +
           ".part' && mv '" + record + ".part' '" + record + "'\n";
  }

  std::size_t requests_to(const std::string& path) const {
    std::size_t count = 0;
    for (const RecordedRequest& request : site_.requests()) {
      count += request.path == path ? 1 : 0;
    }
    return count;
  }

  // Builds the application as start-up does (the cells seeded from the settings file), waits for
  // its page, runs `body` on a driver thread and gives the run loop's exit code.
  int run(const std::function<void(AppDriver&)>& body) {
    TestApp app(page_.assets(), std::string(AppDriver::TEST_PAGE_LOADED));
    shell::manage_cells(app.builder, load_settings().lastNotified);
    app.builder.manage<SettingsStore>();
    app.builder.manage<ModInstaller>(ModInstallerOptions{5s, 5s});
    app.builder.manage<AppUpdater>(AppUpdaterOptions{
        [exe = exe_]() -> Result<std::filesystem::path> { return exe; }, [](std::stop_token) {}});
    app.builder.manage<FileDigests>();
    shell::register_facilities(app.builder);
    return app.run_on_page(body);
  }

  static Status refresh(const AppDriver& driver) {
    return shell::refresh_status(driver.app(), TEST_LIMITS);
  }

  static void hide_window(const AppDriver& driver) { ASSERT_TRUE(driver.main_window().hide()); }

  // The payloads of the events `name` that the page has heard, after everything sent before
  // this call has arrived.
  std::vector<nlohmann::json> heard(const AppDriver& driver, const std::string& name) {
    const std::string mark = std::to_string(++marks_);
    EXPECT_TRUE(driver.app().emit("test-mark", mark));
    EXPECT_TRUE(
        driver.wait_until("return window.heard.some((e) => e.event === 'test-mark' && "
                          "e.payload === '" +
                          mark + "');"));
    std::vector<nlohmann::json> payloads;
    const Result<nlohmann::json> all =
        driver.js("return window.heard.filter((e) => e.event === '" + name + "');");
    EXPECT_TRUE(all) << all.error();
    if (all) {
      for (const nlohmann::json& event : *all) {
        payloads.push_back(event.value("payload", nlohmann::json()));
      }
    }
    return payloads;
  }

  int marks_ = 0;
  WineMachine machine_{temp_.path()};
  LoopbackSite site_;
  std::optional<BusService> notifications_;
  std::optional<BusService> watcher_;
  const TestPage page_ = listening_page();
  const std::filesystem::path game_ = temp_ / "Games" / "World_of_Tanks";
  const std::filesystem::path exe_ = temp_ / "app" / "murv-updater";
};

}  // namespace murv::test
