// The shell's tray icon in TrayCell, on a private bus with a fake StatusNotifierWatcher.

#include "shell/tray_icon.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>

#include "desktop/application.h"
#include "shell/cell_registration.h"
#include "shell/main_window.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"

namespace murv::shell {
namespace {

using test::AppDriver;

// Runs the application with the shell's cells, as start-up registers them.
int run_with_cells(const std::function<void(AppDriver&)>& body) {
  // Registers the shell's cells the way start-up does, so TrayCell exists before any tray call,
  // and hands back the exit code of app.run, which the quit test expects to be zero.
  test::TestApp app;
  manage_cells(app.builder, std::nullopt);
  return app.run(body);
}

// The fake watcher learns of added and removed items some time after the call returns, so the
// count is polled until it equals the wanted number instead of being read once.
bool wait_for_items(std::size_t count) {
  return test::wait_for([count] { return test::registered_items().size() == count; });
}

TEST(ShellTrayIcon, TwoCallersAtOnceLeaveOneIconAndRemoveThenEnsureGivesAFreshOne) {
  Result<test::BusService> watcher =
      test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
  ASSERT_TRUE(watcher) << watcher.error();
  run_with_cells([&](AppDriver& driver) {
    // The latch for two holds both threads until each has arrived, so both call ensure_tray_icon
    // on the still-empty cell at nearly the same moment; one registered item afterwards shows that
    // only one icon was built.
    std::latch start(2);
    auto caller = [&] {
      start.arrive_and_wait();
      EXPECT_TRUE(ensure_tray_icon(driver.app()));
    };
    {
      // The jthreads join as this block ends, so both calls have returned before the item count is
      // checked.
      std::jthread first(caller);
      std::jthread second(caller);
    }
    ASSERT_TRUE(wait_for_items(1));
    // Once more while the icon exists: the changed tooltip stays.
    std::shared_ptr<desktop::TrayIcon> kept = (**driver.app().state<TrayCell>()->lock()).value();
    ASSERT_TRUE(kept->set_tooltip("Murv — є оновлення"));
    ASSERT_TRUE(ensure_tray_icon(driver.app()));
    EXPECT_EQ(test::item_tooltip(test::registered_items().front()).value_or("?"),
              "Murv — є оновлення");

    // Removing empties the cell and drops the item from the bus.
    remove_tray_icon(driver.app());
    ASSERT_TRUE(wait_for_items(0));
    remove_tray_icon(driver.app());  // an empty cell: nothing
    // A fresh icon is built into the emptied cell; its tooltip is the default again, not the one
    // set on the removed icon.
    ASSERT_TRUE(ensure_tray_icon(driver.app()));
    ASSERT_TRUE(wait_for_items(1));
    EXPECT_EQ(test::item_tooltip(test::registered_items().front()).value_or("?"), "Murv");
  });
}

TEST(ShellTrayIcon, ALeftClickAndTheShowEntryShowTheHiddenWindow) {
  Result<test::BusService> watcher =
      test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
  ASSERT_TRUE(watcher) << watcher.error();
  run_with_cells([&](AppDriver& driver) {
    ASSERT_TRUE(driver.wait_for_page());
    ASSERT_TRUE(ensure_tray_icon(driver.app()));
    ASSERT_TRUE(wait_for_items(1));
    const std::string item = test::registered_items().front();

    ASSERT_TRUE(driver.main_window().hide());
    EXPECT_FALSE(is_main_window_visible(driver.app()));
    // ContextMenu must leave the window hidden; only Activate is expected to show it.
    ASSERT_TRUE(test::click_item(item, "ContextMenu"));  // ignored
    ASSERT_TRUE(test::click_item(item, "Activate"));
    EXPECT_TRUE(test::wait_for([&] { return is_main_window_visible(driver.app()); }));

    ASSERT_TRUE(driver.main_window().hide());
    // The menu has exactly two entries, Show then Quit, and each is clicked by the id read from
    // the menu.
    Result<std::vector<test::MenuEntry>> menu = test::item_menu(item);
    ASSERT_TRUE(menu && menu->size() == 2u);
    EXPECT_EQ((*menu)[0].label, "Показати");
    EXPECT_EQ((*menu)[1].label, "Вийти");
    ASSERT_TRUE(test::click_menu_entry(item, (*menu)[0].id));
    EXPECT_TRUE(test::wait_for([&] { return is_main_window_visible(driver.app()); }));
  });
}

TEST(ShellTrayIcon, TheQuitEntryEndsTheApplicationWithZeroAndFreesIt) {
  Result<test::BusService> watcher =
      test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
  ASSERT_TRUE(watcher) << watcher.error();
  bool ended_by_quit = false;
  // A weak_ptr lets the test see, after run returns, whether the application was freed; holding it
  // strongly would keep it alive.
  std::weak_ptr<desktop::AppCore> core;
  const int code = run_with_cells([&](AppDriver& driver) {
    core = driver.app().core();
    ASSERT_TRUE(ensure_tray_icon(driver.app()));
    ASSERT_TRUE(wait_for_items(1));
    const std::string item = test::registered_items().front();
    Result<std::vector<test::MenuEntry>> menu = test::item_menu(item);
    ASSERT_TRUE(menu && menu->size() == 2u);
    ASSERT_TRUE(test::click_menu_entry(item, (*menu)[1].id));
    // The loop ends by itself: main-thread work is refused from then on.
    ended_by_quit = test::wait_for([&] { return !driver.app().dispatch([] {}); });
  });
  EXPECT_TRUE(ended_by_quit);
  EXPECT_EQ(code, 0);
  // The icon stays in TrayCell to the end; the application is freed all the same.
  EXPECT_TRUE(core.expired()) << "the tray icon in TrayCell kept the application alive";
}

// Ids that match no entry of the menu must neither show the window nor end the loop; the
// successful dispatch shows the loop still runs.
TEST(ShellTrayIcon, UnknownMenuIdsAndOtherEventsDoNothing) {
  run_with_cells([&](AppDriver& driver) {
    ASSERT_TRUE(driver.wait_for_page());
    ASSERT_TRUE(driver.main_window().hide());
    on_tray_menu_event(driver.app(), desktop::TrayMenuEvent{"Show"});
    on_tray_menu_event(driver.app(), desktop::TrayMenuEvent{"quit "});
    EXPECT_FALSE(is_main_window_visible(driver.app()));
    EXPECT_TRUE(driver.app().dispatch([] {}));
  });
}

}  // namespace
}  // namespace murv::shell
