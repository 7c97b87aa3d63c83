// The close rule in the running application: the settings read at each close request decide
// between hiding into the tray and closing (which ends the application).

#include "shell/close_rule.h"

#include <gtest/gtest.h>

#include "shell/tray_icon.h"
#include "tests/shell/command_app.h"

namespace murv::shell {
namespace {

using test::AppDriver;

// Runs the application with only the close rule attached, so the outcome of each close request
// comes from the settings file written by `store`.
class CloseRule : public test::ShellAppTest {
 protected:
  // Registers the shell's state with no last-notified value and the close-request handler but no
  // command dispatcher, so the page cannot change anything; returns the application's exit code
  // once `body` has run.
  int run_with_close_rule(const std::function<void(AppDriver&)>& body) {
    test::TestApp app;
    register_state(app.builder, std::nullopt);
    app.builder.on_window_event(on_close_requested);
    return app.run_on_page(body);
  }

  // Counts a tray icon only when the lock on the TrayCell state succeeds and the cell holds a
  // value; a lock that yields nothing counts as no icon.
  static bool tray_icon_in_cell(const desktop::AppHandle& app) {
    auto guard = app.state<TrayCell>()->lock();
    return guard && (**guard).has_value();
  }

  // Every other setting keeps its default. A failed save stops this helper through ASSERT_TRUE,
  // and gtest records the failure against the calling test.
  static void store(bool autostart, bool start_in_tray) {
    Settings settings;
    settings.autostart = autostart;
    settings.startInTray = start_in_tray;
    ASSERT_TRUE(save_settings(settings));
  }
};

TEST_F(CloseRule, EitherFlagHidesTheWindowIntoTheTray) {
  struct Case {
    bool autostart;
    bool start_in_tray;
  };
  // The three combinations with at least one flag on; both off ends the application, which the
  // second test covers.
  for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
    store(c.autostart, c.start_in_tray);
    // For example, {true, false} gives "autostart on, startInTray off", which labels every failure
    // in that round.
    const std::string context = std::string("autostart ") + (c.autostart ? "on" : "off") +
                                ", startInTray " + (c.start_in_tray ? "on" : "off");
    EXPECT_EQ(run_with_close_rule([&](AppDriver& driver) {
                // The close is requested only once the window is shown; an unanswered visibility
                // query counts as not visible here.
                ASSERT_TRUE(test::wait_for([&] {
                  return driver.main_window().is_visible().value_or(false);
                })) << context;
                ASSERT_TRUE(driver.main_window().request_close()) << context;
                EXPECT_TRUE(test::wait_for([&] {
                  // Here an unanswered query counts as visible, so only an answered "hidden"
                  // passes.
                  return !driver.main_window().is_visible().value_or(true);
                })) << context;
                // The window was hidden, not destroyed: it can still be found by its label.
                EXPECT_TRUE(driver.app().window("main").has_value()) << context;
                EXPECT_TRUE(tray_icon_in_cell(driver.app())) << context;
              }),
              0)
        << context;
  }
}

TEST_F(CloseRule, TheSettingsAtTheMomentOfTheRequestCount) {
  // Only startInTray is on, so the first close hides the window.
  store(false, true);
  EXPECT_EQ(run_with_close_rule([&](AppDriver& driver) {
              ASSERT_TRUE(driver.main_window().request_close());
              ASSERT_TRUE(test::wait_for(
                  [&] { return !driver.main_window().is_visible().value_or(true); }));
              // A command has turned both flags off since: the next close ends the application.
              store(false, false);
              // The window is shown again so that the second request acts on a visible window, as
              // the first one did.
              ASSERT_TRUE(driver.main_window().show());
              ASSERT_TRUE(driver.main_window().request_close());
              // An empty lookup means the main window no longer exists; the exit code of 0 below
              // shows the application ended normally.
              EXPECT_TRUE(test::wait_for([&] { return !driver.app().window("main"); }));
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
