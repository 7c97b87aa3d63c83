#include "desktop/gtk/gtk_access.h"

#include "desktop/gtk/app_core.h"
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

}  // namespace murv::desktop::gtk
