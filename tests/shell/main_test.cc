// The real executable, started as a user starts it: on the test's virtual X server and private
// session bus with a fake StatusNotifierWatcher and a fake notification server, HOME and the XDG
// folders in a temporary folder, the site on the loopback address and the game on a drive of a
// Wine prefix. Every case ends within its bounds and kills what it started.

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/digest.h"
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

  [[nodiscard]] std::size_t updater_downloads() const {
    const std::vector<test::RecordedRequest> requests = site_.requests();
    return static_cast<std::size_t>(std::ranges::count(requests, std::string(test::UPDATER_PATH),
                                                       &test::RecordedRequest::path));
  }

  // A fresh copy of the executable in a folder of the test's own, which a self-update may
  // replace: the build's own file is never touched.
  [[nodiscard]] std::filesystem::path copy_of_the_executable() const {
    const std::filesystem::path exe = apps_ / "murv-updater";
    std::filesystem::remove_all(apps_);
    std::filesystem::create_directories(apps_);
    std::filesystem::copy_file(MURV_EXECUTABLE, exe);
    return exe;
  }

  [[nodiscard]] std::set<std::string> apps_folder() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(apps_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // The site offers `build` as the updater `version`, beside the release that the game holds.
  void offer_updater(const std::string& version, const std::string& build) {
    site_.on(test::LATEST_PATH,
             test::json_reply(test::builtin_release(
                 R"({"version":")" + version + R"(","sha256":")" + sha256_hex(build) +
                 R"(","size":)" + std::to_string(build.size()) + "}")));
    test::ScriptedReply download;
    download.body = build;
    download.content_type = "application/octet-stream";
    site_.on(test::UPDATER_PATH, std::move(download));
  }

  std::unique_ptr<test::AppProcess> start_copy(const std::filesystem::path& exe,
                                               const std::string& name) {
    auto app = std::make_unique<test::AppProcess>(exe, std::vector<std::string>{},
                                                  temp_ / (name + "-stderr.txt"));
    EXPECT_TRUE(app->started()) << name;
    return app;
  }

  // The processes that run the program now at `exe`: a hand-over's new process. A process whose
  // file was set aside or removed runs from another name.
  static std::vector<pid_t> running_from(const std::filesystem::path& exe) {
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::error_code error;
      const std::filesystem::path program =
          std::filesystem::read_symlink(entry.path() / "exe", error);
      if (!error && program == exe) {
        found.push_back(static_cast<pid_t>(std::stoi(entry.path().filename().string())));
      }
    }
    return found;
  }

  static void kill_all(const std::vector<pid_t>& pids) {
    for (const pid_t pid : pids) {
      ::kill(pid, SIGKILL);
    }
  }

  test::WineMachine machine_{temp_.path()};
  test::LoopbackSite site_;
  std::filesystem::path game_;
  const std::filesystem::path apps_ = temp_ / "apps";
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

// A mod's code as long as a UUID and more, of an account that is not bound: the page's bind
// button, the one action of that state, stays in the window where the pointer reaches it, and a
// screen reader still reads the whole code.
TEST_F(Executable, ALongModCodeLeavesTheBindButtonInTheWindow) {
  const std::string code = "3f2a9c1e-7b4d-4e8a-9c6f-0d5b8e2a1c47-5e9f3a7b2c8d4e6f1a0";
  ASSERT_EQ(code.size(), 56U);
  game_ = test::add_game_on_drive(machine_, code);
  install_packages();
  site_.on(test::LINK_PATH, test::json_reply(R"({"linked":false})"));
  const auto app = start();
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_page_status());
  const test::AccessiblePage page(app->pid());
  std::optional<test::PageElement> last;
  const std::optional<test::PageElement> bind =
      page.wait_for("btn-link", named("Привʼязати"), &last);
  ASSERT_TRUE(bind) << (last ? last->name : "no bind button");
  const std::optional<XRectangle> window = x_.shown_bounds(app->pid());
  ASSERT_TRUE(window);
  const AtspiRect& button = bind->bounds;
  EXPECT_GE(button.x, window->x);
  EXPECT_GE(button.y, window->y);
  EXPECT_LE(button.x + button.width, window->x + window->width) << "the bind button's right edge";
  EXPECT_LE(button.y + button.height, window->y + window->height);
  const std::optional<test::PageElement> chip = page.element("account-code");
  ASSERT_TRUE(chip);
  EXPECT_EQ(chip->text, code);
  EXPECT_TRUE(
      x_.save_window_image(app->pid(), test::artifact_path("executable-long-mod-code.png")));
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

// A site that offers this very build under a newer version (a deploy that did not replace the
// file, a version raised without a new build) offers no update: with automatic updates on, the
// application downloads nothing, swaps nothing and keeps running, and its page says it is
// current.
TEST_F(Executable, AnOfferOfItsOwnBuildUnderANewerVersionIsNoUpdate) {
  Settings settings;
  settings.startInTray = true;
  settings.autoUpdate = true;
  ASSERT_TRUE(save_settings(settings));
  install_packages();
  const std::filesystem::path exe = copy_of_the_executable();
  const std::string build = test::read_all(exe);
  offer_updater("0.3.5", build);
  const auto app = start_copy(exe, "app");
  ASSERT_TRUE(wait_for_window(*app, true));
  ASSERT_TRUE(wait_for_tray_item());
  ASSERT_TRUE(wait_for_page_status());
  const test::AccessiblePage page(app->pid());
  std::optional<test::PageElement> last;
  EXPECT_TRUE(page.wait_for("btn-main", named("Актуально"), &last))
      << (last ? last->name : "no main button");
  EXPECT_EQ(updater_downloads(), 0U);
  EXPECT_TRUE(app->running());
  EXPECT_EQ(test::read_all(exe), build);
  EXPECT_EQ(apps_folder(), std::set<std::string>{"murv-updater"});
  EXPECT_TRUE(test::notification_records().empty()) << test::notification_records().dump();
  quit_from_the_menu();
  EXPECT_EQ(app->wait_for_exit(EXIT_BOUND), 0);
}

// Two copies started together (the one started at login and one started by hand, which nothing
// forbids) both find a newer build offered, with and without a download held until both have
// asked for it. In every round one copy hands over to the new build and the other goes on
// without a failure; the new build stands at the path, and once it has started, only it and the
// lock file that the copies share are left in the folder.
TEST_F(Executable, TwoCopiesThatUpdateAtOnceHandOverOnceAndLeaveNothingBehind) {
  Settings settings;
  settings.autoUpdate = true;
  ASSERT_TRUE(save_settings(settings));
  install_packages();
  const std::string running = test::read_all(MURV_EXECUTABLE);
  // A program runs with bytes after its end: a build of its own digest that behaves as this one.
  const std::string newer = running + std::string(64, '\0') + "a newer build\n";
  offer_updater("0.3.5", newer);
  struct Round {
    std::chrono::milliseconds gap;
    bool held;
  };
  const Round rounds[] = {{std::chrono::milliseconds(0), false},
                          {std::chrono::milliseconds(50), false},
                          {std::chrono::milliseconds(0), true},
                          {std::chrono::milliseconds(25), true},
                          {std::chrono::milliseconds(50), true}};
  for (const Round& round : rounds) {
    SCOPED_TRACE(std::to_string(round.gap.count()) + " ms apart" +
                 (round.held ? ", download held" : ""));
    const std::filesystem::path exe = copy_of_the_executable();
    const std::size_t downloads = updater_downloads();
    if (round.held) {
      site_.hold(test::UPDATER_PATH);
    }
    std::unique_ptr<test::AppProcess> copies[] = {start_copy(exe, "first"), nullptr};
    std::this_thread::sleep_for(round.gap);
    copies[1] = start_copy(exe, "second");
    if (round.held) {
      EXPECT_TRUE(test::wait_for([&] { return updater_downloads() == downloads + 2; }));
      site_.release(test::UPDATER_PATH);
    }

    ASSERT_TRUE(test::wait_for([&] { return !copies[0]->running() || !copies[1]->running(); }));
    const bool first_handed_over = !copies[0]->running();
    test::AppProcess& handed_over = *copies[first_handed_over ? 0 : 1];
    test::AppProcess& stayed = *copies[first_handed_over ? 1 : 0];
    EXPECT_EQ(handed_over.wait_for_exit(EXIT_BOUND), 0);
    EXPECT_TRUE(test::wait_for([&] { return running_from(exe).size() == 1; }));
    EXPECT_TRUE(test::read_all(exe) == newer) << "the file at the path is not the new build";
    EXPECT_TRUE(test::wait_for([&] {
      return apps_folder() == std::set<std::string>{"murv-updater", "murv-updater.lock"};
    }));

    const test::AccessiblePage page(stayed.pid());
    std::optional<test::PageElement> last;
    EXPECT_TRUE(page.wait_for("btn-main", named("Актуально"), &last))
        << (last ? last->name : "no main button");
    const std::optional<test::PageElement> line = page.element("status");
    EXPECT_FALSE(line && line->text.starts_with("Не вдалося")) << line->text;
    EXPECT_TRUE(stayed.running());
    // The new build's window covers the one that stayed: once it is gone, the picture waits for
    // the uncovered window to be drawn again.
    kill_all(running_from(exe));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(
        x_.save_window_image(stayed.pid(), test::artifact_path("executable-copy-that-stayed.png")));
  }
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
