// The five setting commands in the running application: the settings file, the launch-at-login
// entry in the autostart folder and the tray icon as a panel sees it on the test's bus.

#include "shell/setting_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/desktop/tray_probe.h"
#include "tests/shell/command_app.h"
#include "tests/support/bus_service.h"

namespace murv::shell {
namespace {

using nlohmann::json;
using test::AppDriver;

class SettingCommands : public test::ShellAppTest {
 protected:
  // Starts the fake tray watcher on the test's bus and keeps it for the whole test, so a
  // registered icon can be seen.
  void SetUp() override {
    Result<test::BusService> started =
        test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
    // If the watcher cannot start, the test stops here and reports the error.
    ASSERT_TRUE(started) << started.error();
    watcher_.emplace(std::move(*started));
  }

  // The place where the launch-at-login entry is expected, below the test's temporary folder.
  [[nodiscard]] std::filesystem::path autostart_entry() const {
    return temp_ / "config" / "autostart" / "murv-updater.desktop";
  }

  // The icon counts as shown when at least one item is registered with the watcher.
  static bool tray_icon_shown() { return !test::registered_items().empty(); }
  static bool wait_for_tray(bool shown) {
    // Registration happens asynchronously, so this polls until the icon's presence matches `shown`
    // and gives false if wait_for gives up.
    return test::wait_for([shown] { return tray_icon_shown() == shown; });
  }

  // The call resolved with a Status whose flags say what the settings file now says.
  static void expect_status_of_settings(const json& outcome, const std::string& context) {
    // An outcome is a pair of a state and a value, and the ASSERT ends only this helper.
    ASSERT_EQ(outcome.at(0), "resolved") << context << ": " << outcome;
    // The flags are compared with the file as read back, so the answer has to match what was
    // actually saved.
    const Settings settings = load_settings();
    const json& status = outcome.at(1);
    EXPECT_EQ(status.at("autostart"), settings.autostart) << context;
    EXPECT_EQ(status.at("startInTray"), settings.startInTray) << context;
    EXPECT_EQ(status.at("autoUpdate"), settings.autoUpdate) << context;
    EXPECT_EQ(status.at("soundEnabled"), settings.soundEnabled) << context;
    EXPECT_EQ(status.at("streamAlerts"), settings.streamAlerts) << context;
  }

  // Held in an optional because the service exists only after SetUp has started it.
  std::optional<test::BusService> watcher_;
};

TEST_F(SettingCommands, TheThreePlainChoicesSetTheirKeyAlone) {
  Settings stored;
  // A value that none of the commands sets, so the check of the whole file shows that the other
  // keys are left alone.
  stored.lastNotified = "m:0.3.1|a:-";
  ASSERT_TRUE(save_settings(stored));
  struct Case {
    const char* command;
    // A pointer to the one flag that the command is expected to change.
    bool Settings::*key;
  };
  const Case cases[] = {{"set_auto_update", &Settings::autoUpdate},
                        {"set_sound_enabled", &Settings::soundEnabled},
                        {"set_stream_alerts", &Settings::streamAlerts}};
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              std::size_t events = 0;
              for (const Case& c : cases) {
                // True, then false, then true: each step really changes the flag, and each command
                // is run three times.
                for (const bool enabled : {true, false, true}) {
                  const std::string context = std::string(c.command) + (enabled ? " on" : " off");
                  Settings expected = load_settings();
                  // The expected file is the state just before the call with only this key
                  // changed.
                  expected.*c.key = enabled;
                  const json outcome =
                      call(driver, c.command, enabled ? "{ enabled: true }" : "{ enabled: false }");
                  expect_status_of_settings(outcome, context);
                  EXPECT_EQ(load_settings(), expected) << context;
                  // The refresh sent the record as "status" before it answered.
                  EXPECT_EQ(statuses(driver).size(), ++events) << context;
                  EXPECT_EQ(statuses(driver).back(), outcome.at(1)) << context;
                }
              }
              // None of the three plain choices writes the launch-at-login entry or shows the
              // icon.
              EXPECT_FALSE(std::filesystem::exists(autostart_entry()));
              EXPECT_FALSE(tray_icon_shown());
            }),
            0);
}

TEST_F(SettingCommands, ChangesMadeAtTheSameTimeAreAllKept) {
  Settings stored;
  stored.soundEnabled = true;
  stored.streamAlerts = true;
  ASSERT_TRUE(save_settings(stored));
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              // All four commands are sent at once. Each of them reads and writes the settings,
              // and none may drop another's change.
              Result<json> outcomes = driver.js(
                  "return await Promise.all(["
                  "  nativeBridge.core.invoke('set_auto_update', { enabled: true }),"
                  "  nativeBridge.core.invoke('set_sound_enabled', { enabled: false }),"
                  "  nativeBridge.core.invoke('set_stream_alerts', { enabled: false }),"
                  "  nativeBridge.core.invoke('set_start_in_tray', { enabled: true })]);");
              // Only the script's success is checked here, and the file below shows whether every
              // change was kept.
              ASSERT_TRUE(outcomes) << outcomes.error();
              const Settings settings = load_settings();
              EXPECT_TRUE(settings.autoUpdate);
              EXPECT_FALSE(settings.soundEnabled);
              EXPECT_FALSE(settings.streamAlerts);
              EXPECT_TRUE(settings.startInTray);
            }),
            0);
}

TEST_F(SettingCommands, AutostartOnThenOffKeepsStartInTrayAndTheIconAndRemovesTheEntry) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              const json on = call(driver, "set_autostart", "{ enabled: true }");
              expect_status_of_settings(on, "autostart on");
              EXPECT_TRUE(load_settings().autostart);
              // Turning autostart on also stores startInTray on.
              EXPECT_TRUE(load_settings().startInTray);
              EXPECT_TRUE(std::filesystem::exists(autostart_entry()));
              // The icon's registration happens asynchronously, so the test waits for it.
              EXPECT_TRUE(wait_for_tray(true));

              const json off = call(driver, "set_autostart", "{ enabled: false }");
              expect_status_of_settings(off, "autostart off");
              EXPECT_FALSE(load_settings().autostart);
              // Turning autostart off keeps startInTray as it is.
              EXPECT_TRUE(load_settings().startInTray);
              EXPECT_FALSE(std::filesystem::exists(autostart_entry()));
              EXPECT_EQ(off.at(1).at("autostart"), false);
              // No wait here: the icon has to be still registered right after the call.
              EXPECT_TRUE(tray_icon_shown());
            }),
            0);
}

TEST_F(SettingCommands, AutostartOffWithoutStartInTrayTakesTheIconAway) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              ASSERT_EQ(call(driver, "set_autostart", "{ enabled: true }").at(0), "resolved");
              ASSERT_TRUE(wait_for_tray(true));
              // startInTray is turned off while autostart is still on.
              ASSERT_EQ(call(driver, "set_start_in_tray", "{ enabled: false }").at(0), "resolved");
              // autostart is still on: the icon stays while startInTray is stored off.
              EXPECT_FALSE(load_settings().startInTray);
              EXPECT_TRUE(tray_icon_shown());

              ASSERT_EQ(call(driver, "set_autostart", "{ enabled: false }").at(0), "resolved");
              // With both settings off, the icon goes away, and the test waits because the removal
              // happens asynchronously.
              EXPECT_TRUE(wait_for_tray(false));
              EXPECT_FALSE(load_settings().autostart);
              // Turning autostart off does not turn startInTray back on.
              EXPECT_FALSE(load_settings().startInTray);
            }),
            0);
}

TEST_F(SettingCommands, StartInTrayAloneShowsAndRemovesTheIconAndLeavesLaunchAtLogin) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              expect_status_of_settings(call(driver, "set_start_in_tray", "{ enabled: true }"),
                                        "start in tray on");
              EXPECT_TRUE(wait_for_tray(true));
              expect_status_of_settings(call(driver, "set_start_in_tray", "{ enabled: false }"),
                                        "start in tray off");
              EXPECT_TRUE(wait_for_tray(false));
              // start_in_tray never writes the launch-at-login entry.
              EXPECT_FALSE(std::filesystem::exists(autostart_entry()));
            }),
            0);
}

TEST_F(SettingCommands, AFailingLaunchAtLoginFacilityChangesNothing) {
  // A file where the autostart folder belongs: the entry cannot be written.
  temp_.write("config/autostart", "not a folder");
  Settings stored;
  stored.soundEnabled = false;
  ASSERT_TRUE(save_settings(stored));
  // The file's exact contents before the run, compared afterwards to show that nothing was saved.
  const std::optional<std::string> before = settings_file();
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              const json outcome = call(driver, "set_autostart", "{ enabled: true }");
              ASSERT_EQ(outcome.at(0), "rejected") << outcome;
              // The rejection carries a message that is not empty.
              EXPECT_FALSE(outcome.at(1).get<std::string>().empty());
              EXPECT_EQ(settings_file(), before);
              EXPECT_FALSE(tray_icon_shown());
              // A refused command sends no status event.
              expect_no_status_event(driver, "after the failed launch at login");
            }),
            0);
}

TEST_F(SettingCommands, AFailedSaveIsTheRejectionAndNoRefreshFollows) {
  // A folder in the settings file's place cannot be replaced by the save.
  std::filesystem::create_directories(settings_path() / "held");
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              // Each literal is copied into a std::string so that it can be passed to call.
              for (const std::string command :
                   {"set_auto_update", "set_sound_enabled", "set_stream_alerts"}) {
                const json outcome = call(driver, command, "{ enabled: true }");
                ASSERT_EQ(outcome.at(0), "rejected") << command << ": " << outcome;
              }
              // A failed save is the rejection, and none of the three commands sent a status
              // event.
              expect_no_status_event(driver, "after the failed saves");
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
