#pragma once

#include <memory>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "desktop/tray_icon.h"
#include "shell/managed_state.h"

// The tray icon with its two-item menu, kept in TrayCell.
namespace murv::shell {

// The icon is shared so that the status refresh can copy it out under the cell's lock and change
// its image and tooltip after releasing the lock.
using TrayCell = TrayCellOf<std::shared_ptr<desktop::TrayIcon>>;

// The tooltip and the menu of a new icon.
inline constexpr std::string_view TRAY_TOOLTIP = "Murv";
inline constexpr std::string_view MENU_SHOW_ID = "show";
inline constexpr std::string_view MENU_SHOW_TEXT = "Показати";
inline constexpr std::string_view MENU_QUIT_ID = "quit";
inline constexpr std::string_view MENU_QUIT_TEXT = "Вийти";

// Puts the tray icon into the notification area unless TrayCell holds one already (which is then
// left as it is). The cell's lock is held only to test it and to store into it, so two callers
// may both build an icon; the later store removes the earlier icon. Fails with the tray
// facility's text, or Poisoned::TEXT when the cell's lock is poisoned. Main thread or a worker.
[[nodiscard]] Result<void> ensure_tray_icon(const desktop::AppHandle& app);

// Takes the icon out of TrayCell and out of the notification area; nothing when the cell is empty
// or its lock is poisoned.
void remove_tray_icon(const desktop::AppHandle& app);

// A click of the left button shows the main window; every other event is ignored.
void on_tray_icon_event(const desktop::TrayIcon& icon, const desktop::TrayIconEvent& event);

// `show` shows the main window, `quit` asks the application to exit with code 0; any other id
// does nothing.
void on_tray_menu_event(const desktop::AppHandle& app, const desktop::TrayMenuEvent& event);

}  // namespace murv::shell
