#pragma once

#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "desktop/app_handle.h"
#include "desktop/tray_icon.h"
#include "desktop/window.h"

// The GTK objects behind the framework's handles, for code of the GTK backend's own and for the
// window tests. Main thread only; null once the window is gone.
namespace murv::desktop::gtk {

[[nodiscard]] GtkWindow* gtk_window_of(const Window& window);
[[nodiscard]] WebKitWebView* web_view_of(const Window& window);
// The stand-in icon that a tray icon shows while no StatusNotifierWatcher is on the bus.
[[nodiscard]] GtkStatusIcon* status_icon_of(const TrayIcon& icon);
// The app origin, "http://127.0.0.1:<port>".
[[nodiscard]] std::string app_origin_of(const AppHandle& app);

}  // namespace murv::desktop::gtk
