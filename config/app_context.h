#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/package_info.h"
#include "config/page_assets.h"
#include "config/permission_set.h"
#include "config/rgba_image.h"
#include "config/window_config.h"

namespace murv::config {

// Everything the framework needs to know about the application before it starts. Built once at
// start-up and kept by the framework for the life of the process.
struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  // The application's own folder below the per-user data folders; the web view keeps its profile
  // there.
  std::filesystem::path data_folder;
  std::vector<WindowConfig> windows;
  std::string content_security_policy;
  std::vector<std::string> bundle_icons;  // build-time only: the icons of the executable
  PackageInfo package;
  std::shared_ptr<const PageAssets> assets;
  std::vector<WindowPermissions> permissions;
  std::optional<RgbaImage> default_window_icon;
  bool global_bridge = true;  // the page gets the global object `nativeBridge`

  // The permission set of the window with this label, or none.
  [[nodiscard]] const WindowPermissions* permissions_of(std::string_view window_label) const;
};

// Assembles the application context around the page's files. It reads nothing from outside.
[[nodiscard]] AppContext build_app_context(PageAssets assets);

}  // namespace murv::config
