/*
 * Creates, keeps and removes the tray icon held in TrayCell, and handles its events. The icon is
 * built from a two-item menu and the default window icon. ensure_tray_icon and remove_tray_icon
 * take the cell's lock only to read or swap the stored handle, and they call into the tray
 * facility outside the lock, so a build or a removal that waits on the main thread never holds it.
 * A left click or the show item brings up the main window, and the quit item exits.
 */
#include "shell/tray_icon.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/main_window.h"

namespace murv::shell {
namespace {

Result<desktop::TrayMenu> tray_menu() {
  desktop::TrayMenuItem show = MURV_TRY(
      desktop::TrayMenuItem::create(std::string(MENU_SHOW_ID), std::string(MENU_SHOW_TEXT)));
  desktop::TrayMenuItem quit = MURV_TRY(
      desktop::TrayMenuItem::create(std::string(MENU_QUIT_ID), std::string(MENU_QUIT_TEXT)));
  std::vector<desktop::TrayMenuItem> items;
  items.push_back(std::move(show));
  items.push_back(std::move(quit));
  return desktop::TrayMenu::create(std::move(items));
}

Result<std::shared_ptr<desktop::TrayIcon>> build_tray_icon(const desktop::AppHandle& app) {
  desktop::TrayMenu menu = MURV_TRY(tray_menu());
  desktop::TrayIconBuilder builder;
  // The menu does not open on a left click, which on_tray_icon_event uses to show the window
  // instead.
  builder.menu(std::move(menu))
      .show_menu_on_left_click(false)
      .tooltip(std::string(TRAY_TOOLTIP))
      .on_menu_event(on_tray_menu_event)
      .on_icon_event(on_tray_icon_event);
  // An icon that cannot be shown as a tray image leaves the icon without one; that is no failure.
  if (const auto& default_icon = app.default_window_icon()) {
    if (Result<desktop::TrayImage> image = desktop::TrayImage::from_rgba(*default_icon)) {
      builder.icon(std::move(*image));
    }
  }
  return std::move(builder).build(app);
}

}  // namespace

Result<void> ensure_tray_icon(const desktop::AppHandle& app) {
  TrayCell* cell = app.state<TrayCell>();
  if (cell == nullptr) {
    // This fails when the cell was never registered with the application.
    return fail("the tray icon's cell is not registered");
  }
  {
    auto guard = cell->lock();
    if (!guard) {
      return fail(Poisoned::TEXT);
    }
    // An icon that is already stored is kept and the call succeeds; nothing is rebuilt.
    if (**guard) {
      return {};
    }
  }
  // Built without the lock: the build waits for the main thread, which may itself be waiting
  // for this lock in another caller.
  std::shared_ptr<desktop::TrayIcon> icon = MURV_TRY(build_tray_icon(app));
  std::shared_ptr<desktop::TrayIcon> replaced;
  {
    auto guard = cell->lock();
    if (!guard) {
      // The freshly built icon is taken down again, so that none stays visible without an entry in
      // the cell.
      icon->remove();
      return fail(Poisoned::TEXT);
    }
    std::optional<std::shared_ptr<desktop::TrayIcon>>& stored = **guard;
    if (stored) {
      replaced = std::move(*stored);
    }
    stored = std::move(icon);
  }
  // The icon stored meanwhile by another caller goes once the lock is released.
  if (replaced) {
    replaced->remove();
  }
  return {};
}

void remove_tray_icon(const desktop::AppHandle& app) {
  TrayCell* cell = app.state<TrayCell>();
  if (cell == nullptr) {
    return;
  }
  std::shared_ptr<desktop::TrayIcon> icon;
  {
    auto guard = cell->lock();
    if (!guard || !**guard) {
      return;
    }
    std::optional<std::shared_ptr<desktop::TrayIcon>>& stored = **guard;
    // The handle is moved out under the lock, and its removal, which waits on the main thread,
    // happens after the lock is released.
    icon = std::move(*stored);
    stored.reset();
  }
  icon->remove();
}

void on_tray_icon_event(const desktop::TrayIcon& icon, const desktop::TrayIconEvent& event) {
  if (event.kind == desktop::TrayEventKind::Click && event.button == desktop::MouseButton::Left) {
    if (const std::optional<desktop::AppHandle> app = icon.app()) {
      show_main_window(*app);
    }
  }
}

void on_tray_menu_event(const desktop::AppHandle& app, const desktop::TrayMenuEvent& event) {
  if (event.id == MENU_SHOW_ID) {
    show_main_window(app);
  } else if (event.id == MENU_QUIT_ID) {
    app.exit(0);
  }
}

}  // namespace murv::shell
