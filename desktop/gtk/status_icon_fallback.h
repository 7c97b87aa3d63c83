#pragma once

#include <functional>
#include <optional>
#include <string>

#include <gtk/gtk.h>

#include "desktop/tray_event.h"
#include "desktop/tray_image.h"
#include "desktop/tray_menu.h"

namespace murv::desktop::gtk {

// The tray icon where no StatusNotifierWatcher is on the bus: a GtkStatusIcon (an XEmbed icon of
// the panel's system tray) with a GTK menu. Main thread.
class StatusIconFallback {
 public:
  struct Handlers {
    std::function<void(const TrayIconEvent&)> icon_event;
    std::function<void(const std::string& id)> menu_event;
  };

  StatusIconFallback(const std::optional<TrayMenu>& menu, bool menu_on_left_click,
                     Handlers handlers);
  ~StatusIconFallback();
  StatusIconFallback(const StatusIconFallback&) = delete;
  StatusIconFallback& operator=(const StatusIconFallback&) = delete;

  void set_image(const std::optional<TrayImage>& image);
  void set_tooltip(const std::string& text);

  [[nodiscard]] GtkStatusIcon* status_icon() const { return icon_; }

 private:
  static gboolean on_press(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkStatusIcon* icon, GdkEventButton* event, gpointer self);
  void popup_menu(GdkEventButton* event);

  GtkStatusIcon* icon_ = nullptr;
  GtkWidget* menu_ = nullptr;
  bool menu_on_left_click_;
  Handlers handlers_;
};

}  // namespace murv::desktop::gtk
