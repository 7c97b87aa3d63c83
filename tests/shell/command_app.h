#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/file_text.h"
#include "desktop/application.h"
#include "engine/packages/builtin_packages.h"
#include "engine/status/settings.h"
#include "shell/app_run.h"
#include "shell/command_table.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/shell/shell_app.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

// The shell's commands in the running application: the shell's state and dispatcher around the
// tests' page, on a PC in a temporary folder (settings, the autostart folder, a Wine prefix with
// the game on drive G:), with the site on the loopback address.
namespace murv::test {

// The site's record of the release that the executable carries, with the updater block given.
inline std::string builtin_release(const std::string& updater = "null") {
  return release_json(*BUILTIN_MOD_VERSION, *BUILTIN_MOD_SHA256, 0, updater);
}

// The outcome of one page call: ["resolved", value] or ["rejected", text].
inline nlohmann::json resolved(nlohmann::json value) {
  return nlohmann::json{"resolved", std::move(value)};
}
inline nlohmann::json rejected(std::string text) {
  return nlohmann::json{"rejected", std::move(text)};
}

// Points the settings, the autostart folder, the web view's data and the site requests of this
// process (and of the processes it starts) at a temporary PC, and scripts the site's answers for
// the built-in release and a linked account.
inline void set_up_scratch_pc(WineMachine& machine, const TempDir& temp, LoopbackSite& site) {
  machine.set_env("APPDATA", std::nullopt);
  machine.set_env("LOCALAPPDATA", std::nullopt);
  machine.set_env("XDG_CONFIG_HOME", (temp / "config").string());
  machine.set_env("XDG_DATA_HOME", (temp / "data").string());
  machine.set_env("XDG_CACHE_HOME", (temp / "cache").string());
  machine.set_env("MURV_API_BASE", site.base());
  site.on(LATEST_PATH, json_reply(builtin_release()));
  site.on(LINK_PATH, json_reply(R"({"linked":true,"modSeenSec":42})"));
}

// A game root on drive G: with the mod's configuration holding `ingest_key`, where the game
// search finds it.
inline std::filesystem::path add_game_on_drive(const WineMachine& machine,
                                               const std::string& ingest_key) {
  const std::filesystem::path root = machine.add_drive('g') / "Games" / "World_of_Tanks_EU";
  write_game_root(root, GAME_VERSION);
  write_file(root / "mods" / "configs" / "murv" / "config.json",
             nlohmann::json{{"ingestKey", ingest_key}}.dump());
  return root;
}

class ShellAppTest : public TempDirTest {
 protected:
  ShellAppTest() { set_up_scratch_pc(machine_, temp_, site_); }

  std::filesystem::path add_game(const std::string& ingest_key = "key-1") {
    return add_game_on_drive(machine_, ingest_key);
  }

  // Runs the application with the shell's state and dispatcher (no setup hook, so no loop and no
  // start-up refresh) until `body` returns; `body` runs once the page is ready and records every
  // "status" event in window.statuses. Gives the exit code.
  int run_app(const std::function<void(AppDriver&)>& body) {
    TestApp app;
    shell::register_state(app.builder, load_settings().lastNotified);
    app.builder.invoke_handler(shell::invoke_handler);
    if (thread_starter_) {
      app.builder.thread_starter(thread_starter_);
    }
    app.builder.url_opener([this](const std::string& url) -> Result<void> {
      std::lock_guard lock(opened_mutex_);
      opened_.push_back(url);
      if (opener_failure_) {
        return fail(*opener_failure_);
      }
      return {};
    });
    return app.run_on_page([&](AppDriver& driver) {
      ASSERT_TRUE(
          driver.js("window.statuses = [];"
                    "await nativeBridge.event.listen('status', (e) => "
                    "statuses.push(e.payload));"));
      body(driver);
    });
  }

  // One call from the page; `payload` is a JavaScript expression, none for no argument.
  static nlohmann::json call(const AppDriver& driver, const std::string& name,
                             const std::optional<std::string>& payload = std::nullopt) {
    Result<nlohmann::json> outcome = driver.js(
        "try { return ['resolved', await nativeBridge.core.invoke(" + nlohmann::json(name).dump() +
        (payload ? ", " + *payload : "") + ")]; } catch (e) { return ['rejected', e]; }");
    return outcome ? *outcome : nlohmann::json{"no answer", outcome.error()};
  }

  // The "status" events that the page has received so far.
  static nlohmann::json statuses(const AppDriver& driver) {
    Result<nlohmann::json> list = driver.js("return window.statuses;");
    return list ? *list : nlohmann::json();
  }

  // Whether no "status" came since the page started listening: a get_status afterwards sends
  // exactly one, which arrives after any event that an earlier call could have sent.
  static void expect_no_status_event(const AppDriver& driver, const std::string& context) {
    EXPECT_EQ(call(driver, "get_status").at(0), "resolved") << context;
    EXPECT_EQ(statuses(driver).size(), 1U) << context;
  }

  // The settings file's bytes, or none.
  static std::optional<std::string> settings_file() {
    return read_utf8_file(settings_path(), SMALL_FILE_LIMIT);
  }

  std::vector<std::string> opened_urls() {
    std::lock_guard lock(opened_mutex_);
    return opened_;
  }

  WineMachine machine_{temp_.path()};
  LoopbackSite site_;
  std::optional<std::string> opener_failure_;
  // How the application's runtime starts its threads, when the test says.
  desktop::ThreadStarter thread_starter_;

 private:
  std::mutex opened_mutex_;
  std::vector<std::string> opened_;
};

}  // namespace murv::test
