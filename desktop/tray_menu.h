#pragma once

#include <string>
#include <vector>

#include "base/result.h"

namespace murv::desktop {

// One entry of the tray icon's menu: the id that its menu event carries and the text shown.
class TrayMenuItem {
 public:
  // Fails when the id or the text is empty.
  [[nodiscard]] static Result<TrayMenuItem> create(std::string id, std::string text,
                                                   bool enabled = true);

  [[nodiscard]] const std::string& id() const { return id_; }
  [[nodiscard]] const std::string& text() const { return text_; }
  [[nodiscard]] bool enabled() const { return enabled_; }

 private:
  TrayMenuItem(std::string id, std::string text, bool enabled)
      : id_(std::move(id)), text_(std::move(text)), enabled_(enabled) {}

  std::string id_;
  std::string text_;
  bool enabled_;
};

// The tray icon's menu: its items from the top, without keyboard accelerators.
class TrayMenu {
 public:
  // Fails when the menu is empty or two items share an id (their events could not be told apart).
  [[nodiscard]] static Result<TrayMenu> create(std::vector<TrayMenuItem> items);

  [[nodiscard]] const std::vector<TrayMenuItem>& items() const { return items_; }

 private:
  explicit TrayMenu(std::vector<TrayMenuItem> items) : items_(std::move(items)) {}

  std::vector<TrayMenuItem> items_;
};

}  // namespace murv::desktop
