// The refresh's automatic work with the real installer and updater: a pending mod update
// installed from the loopback site into a game folder below a temporary folder, and the site's
// executable swapped in for a stand-in and started.

#include "shell/auto_update.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include <sstream>

#include "desktop/toast.h"
#include "engine/packages/installed_package.h"
#include "engine/self_update/update_offer.h"
#include "tests/shell/shell_app.h"
#include "tests/support/sleeping_process.h"
#include "tests/support/wait_for_file.h"

namespace murv::shell {
namespace {

using namespace std::chrono_literals;
using test::AppDriver;

// True once the application's run loop has ended (it takes no more work).
bool wait_for_end(const AppDriver& driver) {
  return test::wait_for([&driver] { return !driver.app().dispatch([] {}); });
}

class AutoUpdate : public test::ShellApp {
 protected:
  static Settings auto_update_on() {
    Settings settings;
    settings.autoUpdate = true;
    return settings;
  }

  // The arguments the started executable was given, once it has run.
  std::vector<std::string> started_arguments() const {
    EXPECT_TRUE(test::wait_for_file(started_record())) << "the new executable did not run";
    std::vector<std::string> lines;
    std::istringstream text(test::read_all(started_record()));
    for (std::string line; std::getline(text, line);) {
      lines.push_back(line);
    }
    EXPECT_FALSE(lines.empty());
    if (!lines.empty()) {
      lines.erase(lines.begin());  // "started"
    }
    return lines;
  }
};

TEST(AutoUpdateTexts, NameTheVersionWhenTheSiteGivesOne) {
  EXPECT_EQ(mod_updated_text("0.3.1"), "Мод оновлено до \u20680.3.1\u2069");
  EXPECT_EQ(app_updating_toast_text(" 0.3.2\n"),
            "Апка оновлюється до \u20680.3.2\u2069, зачекайте кілька секунд");
  // A NUL or a control in the version does not end the text, and an override in it does not turn
  // the words after it around.
  EXPECT_EQ(app_updating_toast_text(std::string("0.3.2\0", 6)),
            "Апка оновлюється до \u20680.3.2\uFFFD\u2069, зачекайте кілька секунд");
  EXPECT_EQ(app_updating_toast_text("\u202E0.3.2\x07"),
            "Апка оновлюється до \u2068\u202E0.3.2\uFFFD\u2069, зачекайте кілька секунд");
  EXPECT_EQ(mod_updated_text("\u202E0.3.1"), "Мод оновлено до \u2068\u202E0.3.1\u2069");
  for (const std::optional<std::string>& none :
       {std::optional<std::string>(), std::optional<std::string>(" ")}) {
    EXPECT_EQ(app_updating_toast_text(none), app_updating_text());
  }
}

TEST_F(AutoUpdate, OffInstallsNothingWhateverTheRecordSays) {
  offer_mod("0.3.1", offer_executable("0.3.2"));
  install_game();
  run([&](AppDriver& driver) {
    hide_window(driver);
    const Status status = refresh(driver);
    EXPECT_EQ(status.state, "update");
    EXPECT_TRUE(status.needsAppUpdate);
    EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 0u);
    EXPECT_EQ(requests_to(test::UPDATER_PATH), 0u);
    EXPECT_EQ(test::read_all(installed_mod()), test::builtin_mod());
    // The tray, toast and event steps still run: the release pair is announced.
    EXPECT_EQ(test::toast_bodies(),
              std::vector<std::string>{"Доступне оновлення апки \u20680.3.2\u2069\nДоступне "
                                       "оновлення мода \u20680.3.1\u2069"});
    EXPECT_EQ(heard(driver, "status").size(), 1u);
  });
}

TEST_F(AutoUpdate, InstallsThePendingModTellsTheHiddenUserAndReturnsTheSecondCheck) {
  for (const bool hidden : {true, false}) {
    SCOPED_TRACE(hidden ? "window hidden" : "window shown");
    offer_mod("0.3.1");
    Settings settings = auto_update_on();
    settings.soundEnabled = true;
    install_game(settings);
    const std::size_t toasts_before = test::toast_bodies().size();
    run([&](AppDriver& driver) {
      if (hidden) {
        hide_window(driver);
      }
      const Status status = refresh(driver);
      EXPECT_EQ(status.state, "ok");
      EXPECT_EQ(status.installedModVersion, "0.3.1");
      EXPECT_FALSE(status.needsUpdate);
      EXPECT_EQ(installed_mod_version(GameInfo{game_, test::GAME_VERSION}), "0.3.1");
      std::vector<std::string> bodies = test::toast_bodies();
      bodies.erase(bodies.begin(), bodies.begin() + static_cast<long>(toasts_before));
      // Nothing is pending after the installation, so no update toast follows.
      EXPECT_EQ(bodies, hidden ? std::vector<std::string>{"Мод оновлено до \u20680.3.1\u2069"}
                               : std::vector<std::string>{});
      EXPECT_EQ(heard(driver, "play-bell").size(), hidden ? 1u : 0u);
      const std::vector<nlohmann::json> events = heard(driver, "status");
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0]["installedModVersion"], "0.3.1");
    });
  }
}

// The site changes between the check and the installation's own request for the latest release
// (a release withdrawn, or a back end that fails it), with the window hidden: the installation
// writes nothing, or only Gameface beside a mod newer than the built-in version it falls back
// to. No toast tells of an update, the installed mod stays, and the record returned is the
// second check's, made after the installation.
TEST_F(AutoUpdate, TellsOfNoUpdateThatItDidNotMake) {
  struct Case {
    const char* name;
    std::string checked;       // the release that the check sees
    bool fails_after;          // the site fails from the installation's request on
    bool with_gameface;        // Gameface is installed beside the mod
    std::string second_state;  // the state of the second check
  };
  const Case cases[] = {
      {"0.3.5 withdrawn after the check", "0.3.5", false, true, "ok"},
      {"the site fails after the check", "0.3.5", true, true, "error"},
      {"only Gameface written beside a newer mod", "0.3.4", true, false, "error"},
  };
  const std::string installed = test::package_of("com.murv.client", "0.3.4");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings = auto_update_on();
    settings.soundEnabled = true;
    std::filesystem::remove_all(game_ / "mods");
    install_game(settings, c.with_gameface);
    test::write_file(installed_mod(), installed);
    offer_mod(c.checked);
    // The check's link-status reply is held until the site has changed, so the installation's
    // own request for the latest release sees the change.
    site_.hold(test::LINK_PATH);
    const std::size_t latest_before = requests_to(test::LATEST_PATH);
    const std::size_t link_before = requests_to(test::LINK_PATH);
    const std::size_t toasts_before = test::toast_bodies().size();
    run([&](AppDriver& driver) {
      hide_window(driver);
      std::thread change([&] {
        EXPECT_TRUE(test::wait_for([&] { return requests_to(test::LINK_PATH) > link_before; }));
        if (c.fails_after) {
          site_.on(test::LATEST_PATH, test::json_reply("", 503));
        } else {
          offer_mod("0.3.4");
        }
        site_.release(test::LINK_PATH);
      });
      const Status status = refresh(driver);
      change.join();
      EXPECT_EQ(requests_to(test::LATEST_PATH) - latest_before, 3u)
          << "the check, the installation and the second check";
      EXPECT_EQ(status.state, c.second_state);
      EXPECT_EQ(status.latestVersion, c.fails_after ? *BUILTIN_MOD_VERSION : "0.3.4");
      EXPECT_EQ(status.installedModVersion, "0.3.4");
      EXPECT_FALSE(status.gamefaceNeeded);
      std::vector<std::string> bodies = test::toast_bodies();
      bodies.erase(bodies.begin(), bodies.begin() + static_cast<long>(toasts_before));
      EXPECT_EQ(bodies, std::vector<std::string>{});
      EXPECT_EQ(heard(driver, "play-bell").size(), 0u);
    });
    EXPECT_EQ(test::read_all(installed_mod()), installed);
    EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 0u);
  }
}

TEST_F(AutoUpdate, LeavesTheModWhileTheGameRunsButStillUpdatesTheApplication) {
  offer_mod("0.3.1", offer_executable("0.3.2"));
  install_game(auto_update_on());
  const std::filesystem::path client = temp_ / "WorldOfTanks.exe";
  std::filesystem::copy_file("/bin/sleep", client);
  const test::SleepingProcess game(client, client.string());
  ASSERT_TRUE(game.started());
  run([&](AppDriver& driver) {
    const Status status = refresh(driver);
    EXPECT_TRUE(status.gameRunning);
    EXPECT_EQ(status.state, "update");
    EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 0u);
    EXPECT_EQ(test::read_all(installed_mod()), test::builtin_mod());
    EXPECT_EQ(requests_to(test::UPDATER_PATH), 1u);
    EXPECT_EQ(started_arguments(), std::vector<std::string>{});
    EXPECT_TRUE(wait_for_end(driver));
  });
}

// A failed installation becomes the record's error; a failing self-update step after it
// replaces that text with its own.
TEST_F(AutoUpdate, ReportsTheLastFailingStep) {
  struct Case {
    const char* name;
    std::string updater;
    std::string error;
  };
  const Case cases[] = {
      {"no executable offered", "null", "Завантаження: сайт відповів 503 Service Unavailable."},
      {"an executable without its digest", R"({"version":"0.3.2","sha256":null,"size":0})",
       "Сайт не віддав SHA-256 апки."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    offer_mod("0.3.1", c.updater);
    site_.on(test::DOWNLOAD_PATH, test::json_reply("", 503));
    install_game(auto_update_on());
    run([&](AppDriver& driver) {
      const Status status = refresh(driver);
      EXPECT_EQ(status.state, "update");
      EXPECT_EQ(status.error, c.error);
      EXPECT_EQ(test::read_all(installed_mod()), test::builtin_mod());
      EXPECT_TRUE(driver.app().dispatch([] {})) << "the application must keep running";
    });
  }
}

TEST_F(AutoUpdate, ReportsAMissingUpdaterBlockAtTheSecondFetchAndKeepsRunning) {
  offer_builtin_mod(offer_executable("0.3.2"));
  // The check sees the offer; its link-status reply is held until the site has withdrawn the
  // updater block, so the self-update step's own fetch finds none.
  site_.hold(test::LINK_PATH);
  install_game(auto_update_on());
  run([&](AppDriver& driver) {
    std::thread withdraw([&] {
      EXPECT_TRUE(test::wait_for([&] { return requests_to(test::LINK_PATH) == 1; }));
      offer_builtin_mod();
      site_.release(test::LINK_PATH);
    });
    const Status status = refresh(driver);
    withdraw.join();
    EXPECT_TRUE(status.needsAppUpdate);
    EXPECT_EQ(status.error, "Апку на сайті ще не викладено.");
    EXPECT_EQ(requests_to(test::UPDATER_PATH), 0u);
    EXPECT_TRUE(driver.app().dispatch([] {})) << "the application must keep running";
  });
}

// Started hidden exactly when the window is not shown at the moment of the swap; the toast only
// while hidden; exit code 0 requested either way, with the record still returned and sent.
TEST_F(AutoUpdate, SwapsInTheSiteExecutableStartsItAndAsksToExit) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "window hidden" : "window shown");
    std::filesystem::remove(started_record());
    // Each round begins with the running version in place: the first round's build, still at the
    // path, would be no update.
    test::write_file(exe_, "the running version");
    offer_builtin_mod(offer_executable("0.3.2"));
    install_game(auto_update_on());
    const std::size_t toasts_before = test::toast_bodies().size();
    const int code = run([&](AppDriver& driver) {
      if (hidden) {
        hide_window(driver);
      }
      const Status status = refresh(driver);
      EXPECT_EQ(status.error, std::nullopt);
      EXPECT_TRUE(status.needsAppUpdate);
      EXPECT_EQ(started_arguments(),
                hidden ? std::vector<std::string>{"--autostart"} : std::vector<std::string>{});
      EXPECT_TRUE(wait_for_end(driver));
    });
    EXPECT_EQ(code, 0);
    std::vector<std::string> bodies = test::toast_bodies();
    bodies.erase(bodies.begin(), bodies.begin() + static_cast<long>(toasts_before));
    if (hidden) {
      ASSERT_FALSE(bodies.empty());
      EXPECT_EQ(bodies[0], "Апка оновлюється до \u20680.3.2\u2069, зачекайте кілька секунд");
    } else {
      EXPECT_EQ(bodies, std::vector<std::string>{});
    }
    EXPECT_EQ(test::read_all(exe_).substr(0, 9), "#!/bin/sh");
  }
}

// The loop's refresh and the page's first one at login, the window hidden: the first installs
// the mod while the second, which checked before the files changed, waits for the installer.
// The download is held until the second's check is over, so both saw the update pending. The
// installation is announced once: one toast and one bell.
TEST_F(AutoUpdate, OverlappingRefreshesAnnounceOneInstallationOnce) {
  offer_mod("0.3.1");
  Settings settings = auto_update_on();
  settings.soundEnabled = true;
  install_game(settings);
  site_.hold(test::DOWNLOAD_PATH);
  run([&](AppDriver& driver) {
    hide_window(driver);
    auto first = std::async(std::launch::async, [&driver] { return refresh(driver); });
    auto second = std::async(std::launch::async, [&driver] { return refresh(driver); });
    EXPECT_TRUE(test::wait_for([&] {
      return requests_to(test::DOWNLOAD_PATH) == 1 && requests_to(test::LINK_PATH) == 2;
    }));
    site_.release(test::DOWNLOAD_PATH);
    for (const Status& status : {first.get(), second.get()}) {
      EXPECT_EQ(status.state, "ok");
      EXPECT_EQ(status.installedModVersion, "0.3.1");
    }
    EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 1u);
    EXPECT_EQ(test::toast_bodies(), std::vector<std::string>{"Мод оновлено до \u20680.3.1\u2069"});
    EXPECT_EQ(heard(driver, "play-bell").size(), 1u);
  });
}

// The self-update steps of two overlapping refreshes, the window hidden: both download the
// executable (held until both have asked for it) and reach the swap. One swap starts the new
// executable, hidden, and its step toasts and asks to exit; the other step learns that the swap
// was made and announces nothing.
TEST_F(AutoUpdate, OverlappingSelfUpdatesStartAndAnnounceOnce) {
  offer_builtin_mod(offer_executable("0.3.2"));
  install_game(auto_update_on());
  site_.hold(test::UPDATER_PATH);
  std::vector<std::optional<SwapOutcome>> steps;
  const int code = run([&](AppDriver& driver) {
    hide_window(driver);
    const auto step = [&driver] {
      Status status;
      status.needsAppUpdate = true;
      return apply_pending_self_update(driver.app(), test::TEST_LIMITS, status);
    };
    auto first = std::async(std::launch::async, step);
    auto second = std::async(std::launch::async, step);
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::UPDATER_PATH) == 2; }));
    site_.release(test::UPDATER_PATH);
    steps = {first.get(), second.get()};
    EXPECT_TRUE(wait_for_end(driver));
  });
  EXPECT_EQ(code, 0);
  std::ranges::sort(steps);
  EXPECT_EQ(steps, (std::vector<std::optional<SwapOutcome>>{SwapOutcome::Started,
                                                            SwapOutcome::StartedEarlier}));
  EXPECT_EQ(
      test::toast_bodies(),
      std::vector<std::string>{"Апка оновлюється до \u20680.3.2\u2069, зачекайте кілька секунд"});
  EXPECT_EQ(started_arguments(), std::vector<std::string>{"--autostart"});
  // One swap: a second would have set the started executable aside as the old one.
  EXPECT_EQ(test::read_all(update_files(exe_).old_file), "the running version");
}

// Another copy of the application swaps the same build in while this one downloads it (held until
// the other copy is done): this one finds the build at its path, hands nothing over, reports no
// failure and no longer asks for the update, and the build the other copy put in place stays.
TEST_F(AutoUpdate, AnotherCopysSwapOfTheSameBuildIsNoHandOverAndNoFailure) {
  offer_builtin_mod(offer_executable("0.3.2"));
  install_game(auto_update_on());
  site_.hold(test::UPDATER_PATH);
  const UpdateFiles files = update_files(exe_);
  run([&](AppDriver& driver) {
    hide_window(driver);
    auto refreshed = std::async(std::launch::async, [&driver] { return refresh(driver); });
    ASSERT_TRUE(test::wait_for([&] { return requests_to(test::UPDATER_PATH) == 1; }));
    std::filesystem::rename(exe_, files.old_file);
    test::write_file(exe_, executable_script());
    site_.release(test::UPDATER_PATH);
    const Status status = refreshed.get();
    EXPECT_EQ(status.error, std::nullopt);
    EXPECT_FALSE(status.needsAppUpdate);
    EXPECT_EQ(status.latestAppVersion, "0.3.2");
    EXPECT_TRUE(driver.app().dispatch([] {})) << "the application must keep running";
    EXPECT_FALSE(refresh(driver).needsAppUpdate);
    EXPECT_EQ(requests_to(test::UPDATER_PATH), 1u);
  });
  EXPECT_EQ(test::read_all(exe_), executable_script());
  EXPECT_EQ(test::read_all(files.old_file), "the running version");
  EXPECT_FALSE(std::filesystem::exists(files.new_file));
  EXPECT_FALSE(std::filesystem::exists(started_record()));
  for (const std::string& body : test::toast_bodies()) {
    EXPECT_EQ(body.find("Апка оновлюється"), std::string::npos) << body;
  }
}

// The hand-over while the notification service takes the toast and never answers: the old
// application ends once its short wait for the toast is over, its toast sent but unanswered. A
// plain toast's wait would keep it twenty times as long: the service holds the toast for as long
// as it runs, so that wait lasts the application's own bound to its end and never less, on any
// machine. The bound lies halfway between, far above what the short wait and the end take on a
// loaded machine.
TEST_F(AutoUpdate, HandsOverAtOnceWhileItsToastWaitsForAServiceThatNeverAnswers) {
  notifications_.reset();
  Result<test::BusService> silent = test::start_notification_server({"silent"});
  ASSERT_TRUE(silent) << silent.error();
  notifications_.emplace(std::move(*silent));
  offer_builtin_mod(offer_executable("0.3.2"));
  install_game(auto_update_on());
  static_assert(desktop::Toast::ANSWER_BOUND >= 20 * HAND_OVER_TOAST_BOUND);
  const int code = run([&](AppDriver& driver) {
    hide_window(driver);
    auto refreshed = std::async(std::launch::async, [&driver] { return refresh(driver); });
    EXPECT_TRUE(test::wait_for([] { return test::toast_bodies().size() == 1; }));
    const auto toast_taken = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_for_end(driver));
    EXPECT_LT(std::chrono::steady_clock::now() - toast_taken, desktop::Toast::ANSWER_BOUND / 2);
    EXPECT_TRUE(refreshed.get().needsAppUpdate);
    EXPECT_EQ(started_arguments(), std::vector<std::string>{"--autostart"});
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(
      test::toast_bodies(),
      std::vector<std::string>{"Апка оновлюється до \u20680.3.2\u2069, зачекайте кілька секунд"});
}

// A command's refresh and the loop's at the same moment: the installer lets one installation
// run, and the later one finds the mod current and downloads nothing; the updater starts the
// new executable once.
TEST_F(AutoUpdate, OverlappingRefreshesInstallOnceAndSwapOnce) {
  offer_mod("0.3.1", offer_executable("0.3.2"));
  // The download is held until both checks are over, so that both refreshes reach the
  // installation with the update pending.
  site_.hold(test::DOWNLOAD_PATH);
  install_game(auto_update_on());
  run([&](AppDriver& driver) {
    auto other = std::async(std::launch::async, [&driver] { return refresh(driver); });
    auto one = std::async(std::launch::async, [&driver] { return refresh(driver); });
    EXPECT_TRUE(test::wait_for([&] {
      return requests_to(test::DOWNLOAD_PATH) == 1 && requests_to(test::LINK_PATH) == 2;
    }));
    site_.release(test::DOWNLOAD_PATH);
    const Status first = one.get();
    const Status second = other.get();
    EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 1u);
    EXPECT_EQ(installed_mod_version(GameInfo{game_, test::GAME_VERSION}), "0.3.1");
    EXPECT_EQ(first.installedModVersion, "0.3.1");
    EXPECT_EQ(second.installedModVersion, "0.3.1");
    EXPECT_EQ(started_arguments(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(exe_));
    EXPECT_EQ(test::read_all(exe_).substr(0, 9), "#!/bin/sh");
    EXPECT_FALSE(std::filesystem::exists(update_files(exe_).new_file));
    EXPECT_TRUE(wait_for_end(driver));
  });
}

}  // namespace
}  // namespace murv::shell
