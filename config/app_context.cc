/*
 * Builds the framework's application context from the fixed identity, window, security, package
 * and icon settings, and moves the page's files into a shared read-only holder. permissions_of
 * then finds the permission set that belongs to a window label.
 */
#include "config/app_context.h"

#include <algorithm>

#include "base/app_folders.h"
#include "config/default_icon.h"
#include "config/identity.h"
#include "config/security.h"

namespace murv::config {

const WindowPermissions* AppContext::permissions_of(std::string_view window_label) const {
  // Searches the permission list by label in order, so the first entry with a duplicate label
  // wins; an unknown label gives null.
  const auto found = std::ranges::find(permissions, window_label, &WindowPermissions::window_label);
  return found == permissions.end() ? nullptr : &*found;
}

AppContext build_app_context(PageAssets assets) {
  AppContext context;
  context.product_name = std::string(PRODUCT_NAME);
  context.version = std::string(PRODUCT_VERSION);
  context.identifier = std::string(APP_IDENTIFIER);
  context.data_folder = app_folder_name();
  context.windows.push_back(main_window_config());
  context.content_security_policy = std::string(CONTENT_SECURITY_POLICY);
  context.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"};
  context.package = package_info();
  context.assets = std::make_shared<const PageAssets>(std::move(assets));
  context.permissions.push_back(main_window_permissions());
  context.default_window_icon = default_window_icon();
  return context;
}

}  // namespace murv::config
