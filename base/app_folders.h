#pragma once

#include <filesystem>

// The application's own folder, the same below both per-user data folders: <roaming data>/Murv/
// updater holds the settings; <local data>/Murv/updater the package cache, the update files that
// older versions left and the web view's profile.
namespace murv {

// The application's own folder as a path relative to a per-user data folder.
[[nodiscard]] std::filesystem::path app_folder_name();

// The application's own folder below the roaming data folder.
[[nodiscard]] std::filesystem::path roaming_app_dir();

// The application's own folder below the local data folder.
[[nodiscard]] std::filesystem::path local_app_dir();

}  // namespace murv
