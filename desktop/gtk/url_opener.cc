/*
 * Makes the default UrlOpener, which opens a URL with the desktop's default application through
 * GIO and returns GLib's message as the error on failure.
 */
#include "desktop/url_opener.h"

#include <gio/gio.h>

namespace murv::desktop {

UrlOpener default_url_opener() {
  return [](const std::string& url) -> Result<void> {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      std::string text = error != nullptr ? error->message : "cannot open " + url;
      g_clear_error(&error);
      return fail(text);
    }
    return {};
  };
}

}  // namespace murv::desktop
