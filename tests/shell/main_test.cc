// The real executable, started as a user starts it: on the test's virtual X server and private
// session bus with a fake StatusNotifierWatcher and a fake notification server, HOME and the XDG
// folders in a temporary folder, the site on the loopback address and the game on a drive of a
// Wine prefix. Every case ends within its bounds and kills what it started.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/file_text.h"
#include "engine/packages/installed_package.h"
#include "engine/status/settings.h"
#include "shell/app_run.h"
#include "shell/tray_icon.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/notification_probe.h"
#include "tests/desktop/tray_probe.h"
#include "tests/shell/accessible_page.h"
#include "tests/shell/app_process.h"
#include "tests/shell/command_app.h"
#include "tests/support/bus_service.h"

namespace murv::shell {
namespace {

constexpr std::chrono::seconds EXIT_BOUND{30};

// Matches an enabled page element whose accessible name begins with the label.
auto named(std::string_view label) {
  return [label](const test::PageElement& e) { return e.name.starts_with(label) && e.enabled; };
}

class Executable : public test::TempDirTest {
 protected:
  Executable() {
    test::set_up_scratch_pc(machine_, temp_, site_);
    // A game where the search finds it, so that no refresh shows the window for a missing one.
    game_ = test::add_game_on_drive(machine_, "key-1");
  }

  void SetUp() override {
    ASSERT_TRUE(x_.open()) << "no X display";
    Result<test::BusService> watcher =
        test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
    ASSERT_TRUE(watcher) << watcher.error();
    watcher_.emplace(std::move(*watcher));
    Result<test::BusService> notifications = test::start_notification_server();
    ASSERT_TRUE(notifications) << notifications.error();
    notifications_.emplace(std::move(*notifications));
  }

  static void store(bool autostart, bool start_in_tray) {
    Settings settings;
    settings.autostart = autostart;
    settings.startInTray = start_in_tray;
    ASSERT_TRUE(save_settings(settings));
  }

  std::unique_ptr<test::AppProcess> start(std::vector<std::string> arguments = {}) {
    auto app = std::make_unique<test::AppProcess>(MURV_EXECUTABLE, std::move(arguments),
                                                  temp_ / "stderr.txt");
    EXPECT_TRUE(app->started());
    return app;
  }

  [[nodiscard]] std::size_t latest_requests() const {
    const std::vector<test::RecordedRequest> requests = site_.requests();
    return static_cast<std::size_t>(
        std::ranges::count(requests, std::string(test::LATEST_PATH), &test::RecordedRequest::path));
  }

  // Each refresh asks the site for its latest release once. The update loop refreshes once at
  // start; a second refresh is the page's own get_status, whose record the page then holds.
  bool wait_for_page_status() const {
    return test::wait_for([this] { return latest_requests() >= 2; });
  }

  bool wait_for_window(test::AppProcess& app, bool viewable) const {
    return test::wait_for([&] { return x_.any_viewable(app.pid()) == viewable; });
  }

  static bool wait_for_tray_item() {
    return test::wait_for([] { return !test::registered_items().empty(); });
  }

  // Chooses "Вийти" in the menu of the one tray icon, as the panel does on a click.
  static void quit_from_the_menu() {
    const std::vector<std::string> items = test::registered_items();
    ASSERT_EQ(items.size(), 1U);
    Result<std::vector<test::MenuEntry>> menu = test::item_menu(items.front());
    ASSERT_TRUE(menu) << menu.error();
    const auto quit =
        std::ranges::find(*menu, std::string(MENU_QUIT_TEXT), &test::MenuEntry::label);
    ASSERT_NE(quit, menu->end());
    ASSERT_TRUE(test::click_menu_entry(items.front(), quit->id));
  }

  // The built-in mod and OpenWG.Gameface installed in the game, so that only the site's release
  // can make an update pending.
  void install_packages() const {
    const std::filesystem::path mods = game_ / "mods" / test::GAME_VERSION;
    test::write_file(mods / MOD_PACKAGE_FILE_NAME, test::builtin_mod());
    test::write_file(mods / GAMEFACE_PACKAGE_FILE_NAME,
                     std::string(BUILTIN_GAMEFACE_PACKAGE.begin(), BUILTIN_GAMEFACE_PACKAGE.end()));
  }

  [[nodiscard]] std::string stderr_text() const {
    return read_utf8_file(temp_ / "stderr.txt", SMALL_FILE_LIMIT).value_or("");
  }

  test::WineMachine machine_{temp_.path()};
  test::LoopbackSite site_;
  std::filesystem::path game_;
  test::XWindows x_;
  std::optional<test::BusService> watcher_;
  std::optional<test::BusService> notifications_;
};

TEST_F(Executable, StartsWithItsWindowAndThePageGetsAStatus) {
  // An entry left from a run with autostart on: with the flag off the start-up removes it.
  const std::filesystem::path entry = temp_.write("config/autostart/murv-updater.desktop", "x");
  const auto app = start();
  EXPECT_TRUE(wait_for_window(*app, true));
  EXPECT_TRUE(wait_for_page_status());
  EXPECT_TRUE(test::registered_items().empty()) << "a tray icon with both flags off";
  EXPECT_FALSE(std::filesystem::exists(entry));
  EXPECT_TRUE(app->running());
}

TEST_F(Executable, WithBothFlagsOffACloseRequestEndsItWithZero) {
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_page_status());
  ASSERT_TRUE(x_.request_close(app->pid()));
  EXPECT_EQ(app->wait_for_exit(EXIT_BOUND), 0);
}

TEST_F(Executable, InTrayModeACloseRequestHidesTheWindowAndQuitFromTheMenuEndsIt) {
  store(false, true);
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_tray_item());
  ASSERT_TRUE(wait_for_page_status());

  ASSERT_TRUE(x_.request_close(app->pid()));
  EXPECT_TRUE(wait_for_window(*app, false));
  EXPECT_FALSE(app->wait_for_exit(std::chrono::seconds(1)).has_value());
  EXPECT_TRUE(app->running());

  quit_from_the_menu();
  EXPECT_EQ(app->wait_for_exit(EXIT_BOUND), 0);
}

// A notification service that takes the toasts and never answers holds nothing: quitting from the
// menu ends the process at once, with the toast of the pending mod in flight, or with the stream
// alarm's toast beside it.
TEST_F(Executable, QuitEndsItAtOnceWhileToastsWaitForAServiceThatNeverAnswers) {
  struct Case {
    const char* name;
    bool alarm;
    std::size_t toasts;
  };
  const Case cases[] = {{"one toast", false, 1}, {"two toasts", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Anew each time, so that the release pair is toasted again.
    store(false, true);
    site_.on(test::STREAM_PATH,
             test::json_reply(std::string(R"({"alarm":)") + (c.alarm ? "true" : "false") +
                              R"(,"onAir":1,"widgets":[]})"));
    notifications_.reset();
    Result<test::BusService> silent = test::start_notification_server({"silent"});
    ASSERT_TRUE(silent) << silent.error();
    notifications_.emplace(std::move(*silent));
    // Started at login, the window stays hidden: the game's missing mod is toasted.
    const auto app = start({"--autostart"});
    ASSERT_TRUE(wait_for_tray_item());
    EXPECT_TRUE(test::wait_for([&] { return test::notification_records().size() == c.toasts; }))
        << test::notification_records().dump();
    quit_from_the_menu();
    EXPECT_EQ(app->wait_for_exit(std::chrono::seconds(1)), 0);
  }
}

TEST_F(Executable, StartedAtLoginTheWindowIsNeverShown) {
  store(true, true);
  x_.watch_maps();
  const auto app = start({"--autostart"});
  ASSERT_TRUE(wait_for_tray_item());
  // The update loop's first refresh has run to its end (the link request comes after the latest
  // one), and it found the game, so nothing showed the window.
  ASSERT_TRUE(test::wait_for([this] { return site_.requests().size() >= 2; }));
  EXPECT_FALSE(x_.was_mapped(app->pid()));
  EXPECT_TRUE(app->running());
  // The control case: without the argument the same start shows the window.
  const auto shown = start();
  EXPECT_TRUE(test::wait_for([&] { return x_.was_mapped(shown->pid()); }));
}

TEST_F(Executable, TheAutostartEntryNamesTheRunningExecutable) {
  store(true, false);
  const auto app = start();
  const std::filesystem::path entry = temp_ / "config" / "autostart" / "murv-updater.desktop";
  ASSERT_TRUE(test::wait_for([&] { return std::filesystem::exists(entry); }));
  const std::string text = read_utf8_file(entry, SMALL_FILE_LIMIT).value_or("");
  const std::string exe = std::filesystem::canonical(MURV_EXECUTABLE).string();
  EXPECT_NE(text.find("Exec=\"" + exe + "\" --autostart\n"), std::string::npos) << text;
  // autostart on makes the tray icon too.
  EXPECT_TRUE(wait_for_tray_item());
}

TEST_F(Executable, ThePagesMainButtonInstallsTheModAndASwitchWritesTheSettings) {
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_page_status());
  const test::AccessiblePage page(app->pid());
  std::optional<test::PageElement> last;

  // The game was found without the mod, so the main button offers to install it.
  const std::optional<test::PageElement> install =
      page.wait_for("btn-main", named("Встановити мод"), &last);
  ASSERT_TRUE(install) << (last ? last->name : "no main button");
  ASSERT_TRUE(test::AccessiblePage::click(*install));
  const std::filesystem::path mods = game_ / "mods" / test::GAME_VERSION;
  EXPECT_TRUE(test::wait_for([&] {
    return std::filesystem::exists(mods / MOD_PACKAGE_FILE_NAME) &&
           std::filesystem::exists(mods / GAMEFACE_PACKAGE_FILE_NAME);
  }));
  EXPECT_TRUE(page.wait_for("btn-main", named("Актуально"), &last))
      << (last ? last->name : "no main button");
  EXPECT_TRUE(x_.save_window_image(app->pid(), test::artifact_path("executable-installed.png")));

  // A switch of the settings view: the sound is on by default, one click turns it off and the
  // settings file says so.
  const std::optional<test::PageElement> settings = page.element("btn-settings");
  ASSERT_TRUE(settings);
  ASSERT_TRUE(test::AccessiblePage::click(*settings));
  const auto checked = [](bool on) {
    return [on](const test::PageElement& e) { return e.checked == on && e.enabled; };
  };
  const std::optional<test::PageElement> sound =
      page.wait_for("sound-enabled", checked(true), &last);
  ASSERT_TRUE(sound) << (last ? last->role : "no sound switch");
  ASSERT_TRUE(test::AccessiblePage::click(*sound));
  EXPECT_TRUE(page.wait_for("sound-enabled", checked(false)));
  EXPECT_TRUE(test::wait_for([] { return !load_settings().soundEnabled; }));
  // The picture waits out the switch's short slide, which the accessible state does not show.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(x_.save_window_image(app->pid(), test::artifact_path("executable-settings.png")));
  const Settings stored = load_settings();
  EXPECT_TRUE(stored.streamAlerts);
  EXPECT_FALSE(stored.autoUpdate);
  EXPECT_TRUE(app->running());
}

// A site that names a "version" of a megabyte cannot make the settings unreadable: the reply is
// refused, the settings file stays small with tray mode on, the tray icon stays, and the user can
// quit from its menu. The reply stays within the record's body bound, so that the version's own
// bound is what refuses it.
TEST_F(Executable, ASitesVersionOfAMegabyteLeavesTheSettingsAndTheTrayAlone) {
  store(false, true);
  install_packages();
  site_.on(test::LATEST_PATH,
           test::json_reply(test::release_json("0.3.1." + std::string(1'000'000, '9'),
                                               std::string(64, 'a'), 0)));
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_tray_item());
  const test::AccessiblePage page(app->pid());
  std::optional<test::PageElement> last;
  const auto enabled = [](const test::PageElement& e) { return e.enabled; };
  const auto settings_size = [] { return std::filesystem::file_size(settings_path()); };

  // Twice: the start-up's refreshes, then one more that the page's main button asks for. The
  // button is enabled once the page's own call has its status.
  for (const std::size_t requests : {std::size_t{2}, std::size_t{3}}) {
    SCOPED_TRACE(requests);
    EXPECT_TRUE(test::wait_for([&] { return latest_requests() >= requests; }));
    ASSERT_TRUE(page.wait_for("btn-main", enabled, &last)) << (last ? last->name : "no button");
    EXPECT_LT(settings_size(), 1024U);
    EXPECT_TRUE(load_settings().startInTray);
    EXPECT_EQ(test::registered_items().size(), 1U);
    EXPECT_TRUE(last->name == "Повторити") << last->name.substr(0, 100);
    const std::optional<test::PageElement> line = page.element("status");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->text, "Погана відповідь latest: error decoding response body");
    if (requests == 2) {
      ASSERT_TRUE(test::AccessiblePage::click(*last));
    }
  }
  quit_from_the_menu();
  EXPECT_EQ(app->wait_for_exit(EXIT_BOUND), 0);
}

// A redirect to a host of bytes that are not UTF-8 cannot be followed, and its failure text names
// the target; the page still gets the status, shows the failure and keeps its main button, which
// checks again once the site has recovered.
TEST_F(Executable, AFailureTextWithRawBytesStillReachesThePage) {
  install_packages();
  site_.on(test::LATEST_PATH, test::redirect_reply("http://\xFF\xFE/"));
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_page_status());
  const test::AccessiblePage page(app->pid());
  std::optional<test::PageElement> last;
  const std::optional<test::PageElement> retry =
      page.wait_for("btn-main", named("Повторити"), &last);
  ASSERT_TRUE(retry) << (last ? last->name : "no main button");
  const std::optional<test::PageElement> line = page.element("status");
  ASSERT_TRUE(line);
  EXPECT_FALSE(line->text.empty());
  EXPECT_TRUE(x_.save_window_image(app->pid(), test::artifact_path("executable-raw-bytes.png")));

  site_.on(test::LATEST_PATH, test::json_reply(test::builtin_release()));
  ASSERT_TRUE(test::AccessiblePage::click(*retry));
  EXPECT_TRUE(page.wait_for("btn-main", named("Актуально"), &last))
      << (last ? last->name : "no main button");
  EXPECT_TRUE(app->running());
}

TEST_F(Executable, WithoutADisplayItExitsWith101AndSaysWhy) {
  machine_.set_env("DISPLAY", std::nullopt);
  machine_.set_env("WAYLAND_DISPLAY", std::nullopt);
  const auto app = start();
  EXPECT_EQ(app->wait_for_exit(EXIT_BOUND), START_FAILED_EXIT_CODE);
  EXPECT_TRUE(stderr_text().starts_with(std::string(APP_BUILD_FAILED_TEXT) + ": "))
      << stderr_text();
}

}  // namespace
}  // namespace murv::shell
