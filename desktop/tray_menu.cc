/*
 * Validates tray menu items and menus, returning failure texts rather than building an invalid
 * one.
 */
#include "desktop/tray_menu.h"
#include "desktop/framework_texts.h"

#include <set>
#include <utility>

namespace murv::desktop {

Result<TrayMenuItem> TrayMenuItem::create(std::string id, std::string text, bool enabled) {
  // The id is checked first, so an item lacking both id and text fails on the id.
  if (id.empty()) {
    return fail(TRAY_ITEM_WITHOUT_ID_TEXT);
  }
  if (text.empty()) {
    return fail(std::string(TRAY_ITEM_TEXT) + id + std::string(TRAY_ITEM_WITHOUT_TEXT_TEXT));
  }
  return TrayMenuItem(std::move(id), std::move(text), enabled);
}

Result<TrayMenu> TrayMenu::create(std::vector<TrayMenuItem> items) {
  if (items.empty()) {
    return fail(EMPTY_TRAY_MENU_TEXT);
  }
  std::set<std::string> ids;
  for (const TrayMenuItem& item : items) {
    // insert reports false for an id already seen; the failure names the first repeated id in item
    // order.
    if (!ids.insert(item.id()).second) {
      return fail(std::string(TWO_TRAY_ITEMS_TEXT) + item.id());
    }
  }
  return TrayMenu(std::move(items));
}

}  // namespace murv::desktop
