#include "base/platform/user_folders.h"

#include <optional>

#include "base/platform/environment.h"

namespace murv::platform {
namespace {

// The Windows variable wins when it is set (also when it is empty, as on Windows); then the XDG
// folder, then its default below HOME.
std::filesystem::path data_dir(const char* windows_name, const char* xdg_name,
                               const char* home_default) {
  if (std::optional<std::string> value = env_text(windows_name)) {
    return *value;
  }
  if (std::optional<std::string> xdg = env_text(xdg_name); xdg && !xdg->empty()) {
    return *xdg;
  }
  if (std::optional<std::string> home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / home_default;
  }
  return ".";
}

}  // namespace

std::filesystem::path roaming_data_dir() {
  return data_dir("APPDATA", "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path local_data_dir() {
  return data_dir("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share");
}

}  // namespace murv::platform
