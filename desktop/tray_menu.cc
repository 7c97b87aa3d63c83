#include "desktop/tray_menu.h"

#include <set>
#include <utility>

namespace murv::desktop {

Result<TrayMenuItem> TrayMenuItem::create(std::string id, std::string text, bool enabled) {
  if (id.empty()) {
    return fail("a tray menu item needs an id");
  }
  if (text.empty()) {
    return fail("the tray menu item " + id + " needs a text");
  }
  return TrayMenuItem(std::move(id), std::move(text), enabled);
}

Result<TrayMenu> TrayMenu::create(std::vector<TrayMenuItem> items) {
  if (items.empty()) {
    return fail("a tray menu needs at least one item");
  }
  std::set<std::string> ids;
  for (const TrayMenuItem& item : items) {
    if (!ids.insert(item.id()).second) {
      return fail("two tray menu items have the id " + item.id());
    }
  }
  return TrayMenu(std::move(items));
}

}  // namespace murv::desktop
