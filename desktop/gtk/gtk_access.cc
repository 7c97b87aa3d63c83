/*
 * Reaches the GTK objects behind a handle through its AppCore: a window by its label, the origin
 * through the core's AppOrigin, and a tray item by its id. Each returns null, or an empty string,
 * when the object is gone.
 */
#include "desktop/gtk/gtk_access.h"

#include "desktop/gtk/app_core.h"
#include "desktop/gtk/tray_area.h"
#include "desktop/gtk/web_window.h"

namespace murv::desktop::gtk {

GtkWindow* gtk_window_of(const Window& window) {
  WebWindow* found = window.core()->find_window(window.label());
  return found != nullptr ? found->gtk_window() : nullptr;
}

WebKitWebView* web_view_of(const Window& window) {
  WebWindow* found = window.core()->find_window(window.label());
  return found != nullptr ? found->web_view() : nullptr;
}

std::string app_origin_of(const AppHandle& app) {
  return app.core()->origin ? app.core()->origin->origin() : std::string();
}

GtkStatusIcon* status_icon_of(const TrayIcon& icon) {
  const std::shared_ptr<AppCore> core = icon.core();
  // A missing core, or no tray, also gives null.
  const TrayItem* item = core && core->tray ? core->tray->find(icon.id()) : nullptr;
  return item != nullptr ? item->status_icon() : nullptr;
}

}  // namespace murv::desktop::gtk
