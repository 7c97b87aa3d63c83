#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "desktop/tray_event.h"
#include "desktop/tray_image.h"
#include "desktop/tray_menu.h"

namespace murv::desktop {

class TrayIcon;

// Handlers of the icon's events, called on the main thread.
using TrayIconEventHandler = std::function<void(const TrayIcon& icon, const TrayIconEvent& event)>;
using TrayMenuEventHandler = std::function<void(const AppHandle& app, const TrayMenuEvent& event)>;

// An icon in the notification area, with its menu. The icon is shown for as long as the object
// lives (or until remove()); its operations may be called from any thread and run on the main
// thread, the caller waiting for them. Not copyable: share it through a std::shared_ptr.
//
// The icon does not keep the application alive: the application's own state may hold it (the
// shell keeps it in a managed cell), and a strong reference back would keep the application from
// ever being freed. The application's end removes the icon; an icon that outlives the
// application is removed as well, its operations failing with TRAY_ICON_GONE.
class TrayIcon {
 public:
  TrayIcon(std::weak_ptr<AppCore> core, std::string id);
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  // Removes the icon, without waiting, when it is still shown.
  ~TrayIcon();

  // The identifier that the facility generated, unique within the process.
  [[nodiscard]] const std::string& id() const { return id_; }
  // The application that shows the icon; none once it is gone. The icon's handlers run while it
  // exists, so there it is always had.
  [[nodiscard]] std::optional<AppHandle> app() const;

  // Replaces the image; none shows no image.
  Result<void> set_icon(std::optional<TrayImage> image) const;
  Result<void> set_tooltip(std::string_view text) const;
  // Takes the icon out of the notification area and waits until it is gone. Later calls, and the
  // other operations after it, do nothing and fail with TRAY_ICON_GONE respectively.
  void remove() const;

  static constexpr std::string_view TRAY_ICON_GONE = "the tray icon is removed";

  // The backend's state, for the backend's own code; null once the application is gone.
  [[nodiscard]] std::shared_ptr<AppCore> core() const { return core_.lock(); }

 private:
  std::weak_ptr<AppCore> core_;
  std::string id_;
};

// Collects the properties of a new tray icon; build() puts it into the notification area.
class TrayIconBuilder {
 public:
  TrayIconBuilder& menu(TrayMenu menu);
  // Off: a left click is an icon event and never opens the menu. The default is on.
  TrayIconBuilder& show_menu_on_left_click(bool show);
  TrayIconBuilder& tooltip(std::string text);
  TrayIconBuilder& on_menu_event(TrayMenuEventHandler handler);
  TrayIconBuilder& on_icon_event(TrayIconEventHandler handler);
  TrayIconBuilder& icon(TrayImage image);

  // Builds the icon on the main thread (waiting for it from any other thread) with a generated
  // identifier. The failure is the facility's text.
  [[nodiscard]] Result<std::shared_ptr<TrayIcon>> build(const AppHandle& app) &&;

  struct Properties {
    std::optional<TrayMenu> menu;
    bool menu_on_left_click = true;
    std::string tooltip;
    TrayMenuEventHandler menu_handler;
    TrayIconEventHandler icon_handler;
    std::optional<TrayImage> image;
  };

 private:
  Properties properties_;
};

}  // namespace murv::desktop
