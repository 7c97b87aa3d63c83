// The tray icon on a private session bus, as a panel sees it through a fake
// StatusNotifierWatcher, and its GtkStatusIcon stand-in while no watcher runs.

#include "desktop/tray_icon.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "desktop/application.h"
#include "desktop/gtk/gtk_access.h"
#include "icons/icons.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

// Both lists are filled by the icon's handlers and read by the test body, so each access takes the
// mutex.
struct Heard {
  std::mutex mutex;
  std::vector<TrayIconEvent> icon_events;
  std::vector<std::string> menu_ids;
};

// Both handlers hold heard by reference, so heard must outlive the icon; callers keep it beyond
// the application's run.
Result<std::shared_ptr<TrayIcon>> build_icon(const AppHandle& app, Heard& heard) {
  std::vector<TrayMenuItem> items;
  items.push_back(MURV_TRY(TrayMenuItem::create("show", "Показати")));
  items.push_back(MURV_TRY(TrayMenuItem::create("quit", "Вийти")));
  TrayIconBuilder builder;
  // With menu-on-left-click off, the click test expects Activate to come through as a left press
  // and release, not as the menu opening.
  builder.menu(MURV_TRY(TrayMenu::create(std::move(items))))
      .show_menu_on_left_click(false)
      .tooltip("Murv")
      .icon(MURV_TRY(TrayImage::from_rgba(*app.default_window_icon())))
      .on_icon_event([&heard](const TrayIcon&, const TrayIconEvent& event) {
        std::lock_guard lock(heard.mutex);
        heard.icon_events.push_back(event);
      })
      .on_menu_event([&heard](const AppHandle&, const TrayMenuEvent& event) {
        std::lock_guard lock(heard.mutex);
        heard.menu_ids.push_back(event.id);
      });
  return std::move(builder).build(app);
}

// Polls the fake watcher until exactly count items are registered: 1 once an icon is up, 0 after
// it is removed.
bool wait_for_items(std::size_t count) {
  return test::wait_for([count] { return test::registered_items().size() == count; });
}

GtkStatusIcon* stand_in(const AppHandle& app, const TrayIcon& icon) {
  return app.run_on_main([&icon] { return gtk::status_icon_of(icon); }).value_or(nullptr);
}

Result<test::BusService> start_watcher() {
  return test::BusService::start(test::FAKE_WATCHER, test::WATCHER_NAME);
}

// Runs `body` with the tray icon of the tests' application (see build_icon).
void run_with_icon(Heard& heard, const std::function<void(AppDriver&, TrayIcon&)>& body) {
  // The icon is built inside the running application, since building needs its live AppHandle and
  // default window icon.
  test::TestApp().run([&](AppDriver& driver) {
    Result<std::shared_ptr<TrayIcon>> icon = build_icon(driver.app(), heard);
    ASSERT_TRUE(icon) << icon.error();
    body(driver, **icon);
  });
}

// A tray icon with a panel: the fake watcher runs, and the body starts once the watcher holds the
// icon's item, whose bus name it gets.
struct WatchedIcon {
  // The watcher's start is checked before the application runs. The body then starts only when
  // exactly one item is registered, and it gets that item's bus name.
  void run(const std::function<void(AppDriver&, TrayIcon&, const std::string&)>& body) {
    ASSERT_TRUE(watcher) << watcher.error();
    run_with_icon(heard, [&body](AppDriver& driver, TrayIcon& icon) {
      ASSERT_TRUE(wait_for_items(1));
      body(driver, icon, test::registered_items().front());
    });
  }

  // Started when a WatchedIcon is made, before run builds the icon, so the icon finds a watcher
  // already on the bus.
  Result<test::BusService> watcher = start_watcher();
  Heard heard;
};

TEST(TrayIcon, RegistersWithTheWatcherWithItsTooltipImageAndMenu) {
  WatchedIcon().run([](AppDriver& driver, TrayIcon& icon, const std::string& item) {
    EXPECT_TRUE(item.starts_with("org.kde.StatusNotifierItem-")) << item;
    EXPECT_EQ(test::item_tooltip(item).value_or("?"), "Murv");

    const Result<test::ItemPixmap> pixmap = test::item_pixmap(item);
    ASSERT_TRUE(pixmap) << pixmap.error();
    const std::vector<unsigned char>& argb = pixmap->argb;
    EXPECT_EQ(pixmap->width, 32);
    EXPECT_EQ(pixmap->height, 32);
    const std::span<const unsigned char> rgba = icons::default_window_icon_rgba();
    ASSERT_EQ(argb.size(), rgba.size());
    bool same = true;
    // The panel gets pixels as ARGB, and the source is RGBA. Each 4-byte pixel moves alpha to the
    // front: RGBA 10,20,30,255 must arrive as 255,10,20,30.
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      same = same && argb[i] == rgba[i + 3] && argb[i + 1] == rgba[i] &&
             argb[i + 2] == rgba[i + 1] && argb[i + 3] == rgba[i + 2];
    }
    EXPECT_TRUE(same) << "IconPixmap is not the default window icon in ARGB order";

    // The property comes back owned by the caller, hence the unref after the check.
    GVariant* is_menu = test::item_property(item, "ItemIsMenu").value_or(nullptr);
    ASSERT_NE(is_menu, nullptr);
    EXPECT_FALSE(g_variant_get_boolean(is_menu));
    g_variant_unref(is_menu);

    Result<std::vector<test::MenuEntry>> menu = test::item_menu(item);
    ASSERT_TRUE(menu) << menu.error();
    ASSERT_EQ(menu->size(), 2u);
    EXPECT_EQ((*menu)[0].label, "Показати");
    EXPECT_EQ((*menu)[1].label, "Вийти");
    EXPECT_TRUE((*menu)[0].enabled);
    EXPECT_TRUE((*menu)[1].enabled);
    // No stand-in while the watcher holds the item.
    EXPECT_EQ(stand_in(driver.app(), icon), nullptr);
  });
}

// Three item methods give four icon events: Activate a left press and release, ContextMenu a right
// click, SecondaryActivate a middle one. The entries are clicked last first, so the ids must come
// back as "quit", "show": click order, not menu order.
TEST(TrayIcon, ClicksAndMenuChoicesReachTheHandlersAsTheyCame) {
  WatchedIcon tray;
  Heard& heard = tray.heard;
  tray.run([&heard](AppDriver&, TrayIcon&, const std::string& item) {
    ASSERT_TRUE(test::click_item(item, "Activate"));
    ASSERT_TRUE(test::click_item(item, "ContextMenu"));
    ASSERT_TRUE(test::click_item(item, "SecondaryActivate"));
    Result<std::vector<test::MenuEntry>> menu = test::item_menu(item);
    ASSERT_TRUE(menu && menu->size() == 2u);
    // The panel's entry ids are the menu's own; the handler is expected to report the ids given at
    // TrayMenuItem::create.
    ASSERT_TRUE(test::click_menu_entry(item, (*menu)[1].id));
    ASSERT_TRUE(test::click_menu_entry(item, (*menu)[0].id));
    // The handlers run asynchronously: all six answers are awaited before the lock is taken again
    // to read them.
    ASSERT_TRUE(test::wait_for([&] {
      std::lock_guard lock(heard.mutex);
      return heard.icon_events.size() == 4 && heard.menu_ids.size() == 2;
    }));
    std::lock_guard lock(heard.mutex);
    const auto& events = heard.icon_events;
    EXPECT_EQ(events[0].button, MouseButton::Left);
    EXPECT_EQ(events[0].state, ButtonState::Pressed);
    EXPECT_EQ(events[1].button, MouseButton::Left);
    EXPECT_EQ(events[1].state, ButtonState::Released);
    EXPECT_EQ(events[2].button, MouseButton::Right);
    EXPECT_EQ(events[3].button, MouseButton::Middle);
    EXPECT_EQ(heard.menu_ids, (std::vector<std::string>{"quit", "show"}));
  });
}

TEST(TrayIcon, NewTooltipAndImageAreWhatThePanelReadsNext) {
  WatchedIcon().run([](AppDriver&, TrayIcon& icon, const std::string& item) {
    Result<TrayImage> badge = TrayImage::from_png(icons::update_badge_png());
    ASSERT_TRUE(badge) << badge.error();
    // No wait follows the setters: the panel must read the new values as soon as they return.
    ASSERT_TRUE(icon.set_tooltip("Murv — є оновлення"));
    ASSERT_TRUE(icon.set_icon(*badge));
    EXPECT_EQ(test::item_tooltip(item).value_or("?"), "Murv — є оновлення");
    EXPECT_EQ(test::item_pixmap(item).value_or(test::ItemPixmap{}).argb,
              badge->argb32_network_order());
    // With no image, IconPixmap must be an empty array, not a missing property.
    ASSERT_TRUE(icon.set_icon(std::nullopt));
    GVariant* pixmaps = test::item_property(item, "IconPixmap").value_or(nullptr);
    ASSERT_NE(pixmaps, nullptr);
    EXPECT_EQ(g_variant_n_children(pixmaps), 0u);
    g_variant_unref(pixmaps);
  });
}

TEST(TrayIcon, ComesBackWhenTheWatcherRestartsAndStandsInWhileItIsAway) {
  WatchedIcon tray;
  tray.run([&tray](AppDriver& driver, TrayIcon& icon, const std::string&) {
    tray.watcher->stop();
    ASSERT_TRUE(test::wait_for([&] { return stand_in(driver.app(), icon) != nullptr; }));
    Result<test::BusService> again = start_watcher();
    ASSERT_TRUE(again) << again.error();
    ASSERT_TRUE(wait_for_items(1));
    EXPECT_EQ(test::item_tooltip(test::registered_items().front()).value_or("?"), "Murv");
    EXPECT_TRUE(test::wait_for([&] { return stand_in(driver.app(), icon) == nullptr; }));
  });
}

TEST(TrayIcon, WithoutAWatcherAGtkStatusIconStandsInUntilOneAppears) {
  Heard heard;
  run_with_icon(heard, [](AppDriver& driver, TrayIcon& icon) {
    ASSERT_TRUE(test::wait_for([&] { return stand_in(driver.app(), icon) != nullptr; }));
    Result<std::string> tooltip = driver.app().run_on_main([&] {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      gchar* text = gtk_status_icon_get_tooltip_text(gtk::status_icon_of(icon));
      const bool visible = gtk_status_icon_get_visible(gtk::status_icon_of(icon));
      G_GNUC_END_IGNORE_DEPRECATIONS
      std::string copy = text != nullptr && visible ? text : "";
      // The tooltip text is a copy the caller must free.
      g_free(text);
      return copy;
    });
    EXPECT_EQ(tooltip.value_or("?"), "Murv");
    Result<test::BusService> watcher = start_watcher();
    ASSERT_TRUE(watcher) << watcher.error();
    EXPECT_TRUE(wait_for_items(1));
    EXPECT_TRUE(test::wait_for([&] { return stand_in(driver.app(), icon) == nullptr; }));
  });
}

// The menu's library says nothing while the icon goes: a complaint there is a call made wrongly.
TEST(TrayIcon, RemovingTakesItsNameAndObjectsOffTheBus) {
  // Any message at any level from the LIBDBUSMENU-GLIB domain becomes a test failure. The handler
  // is taken off after the run, so later tests keep the default handling.
  const guint handler = g_log_set_handler(
      "LIBDBUSMENU-GLIB", static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL),
      [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
        ADD_FAILURE() << "libdbusmenu: " << message;
      },
      nullptr);
  WatchedIcon().run([](AppDriver&, TrayIcon& icon, const std::string& item) {
    icon.remove();
    EXPECT_TRUE(wait_for_items(0));
    EXPECT_FALSE(test::bus_name_has_owner(item));
    // After remove, setters report TRAY_ICON_GONE instead of reaching the bus.
    const Result<void> gone = icon.set_tooltip("x");
    EXPECT_EQ(gone ? "" : gone.error(), TrayIcon::TRAY_ICON_GONE);
  });
  g_log_remove_handler("LIBDBUSMENU-GLIB", handler);
}

// The application's state holds the icon, as the shell keeps its one icon in a managed cell.
struct KeptIcon {
  std::mutex mutex;
  std::shared_ptr<TrayIcon> icon;
};

TEST(TrayIcon, AnIconInTheApplicationsStateLetsTheApplicationGoAtExit) {
  Result<test::BusService> watcher = start_watcher();
  ASSERT_TRUE(watcher) << watcher.error();
  Heard heard;
  std::weak_ptr<AppCore> core;
  std::shared_ptr<TrayIcon> outside;
  test::TestApp app;
  // The state type is registered before run, so state<KeptIcon>() finds a cell in the body.
  app.builder.manage<KeptIcon>();
  const int code = app.run([&](AppDriver& driver) {
    core = driver.app().core();
    Result<std::shared_ptr<TrayIcon>> icon = build_icon(driver.app(), heard);
    ASSERT_TRUE(icon) << icon.error();
    ASSERT_TRUE(wait_for_items(1));
    EXPECT_TRUE((*icon)->app().has_value());
    outside = *icon;
    KeptIcon* kept = driver.app().state<KeptIcon>();
    std::lock_guard lock(kept->mutex);
    kept->icon = std::move(*icon);
  });
  EXPECT_EQ(code, 0);
  // core expires only if nothing, the icon in the state included, still holds the application
  // after run returns.
  EXPECT_TRUE(core.expired()) << "the icon in the application's state kept the application alive";

  // An icon kept beyond its application is a removed one.
  ASSERT_NE(outside, nullptr);
  EXPECT_FALSE(outside->app().has_value());
  const Result<void> tooltip = outside->set_tooltip("x");
  EXPECT_EQ(tooltip ? "" : tooltip.error(), TrayIcon::TRAY_ICON_GONE);
  const Result<void> image = outside->set_icon(std::nullopt);
  EXPECT_EQ(image ? "" : image.error(), TrayIcon::TRAY_ICON_GONE);
  // remove() is also called on the icon that outlived its application, and the last reference is
  // then let go.
  outside->remove();
  outside.reset();
}

}  // namespace
}  // namespace murv::desktop
