/*
 * Builds the application's folder paths by joining the relative folder Murv/updater onto each
 * per-user data folder from the platform layer.
 */
#include "base/app_folders.h"

#include "base/platform/system.h"

namespace murv {

std::filesystem::path app_folder_name() {
  return std::filesystem::path("Murv") / "updater";
}

std::filesystem::path roaming_app_dir() {
  return platform::roaming_data_dir() / app_folder_name();
}

std::filesystem::path local_app_dir() {
  return platform::local_data_dir() / app_folder_name();
}

}  // namespace murv
