#pragma once

#include <filesystem>

namespace murv::platform {

// The per-user folder for roaming application data (%APPDATA% on Windows). "." when none can be
// had, so that paths below it fall under the working folder.
[[nodiscard]] std::filesystem::path roaming_data_dir();

// The per-user folder for local application data (%LOCALAPPDATA% on Windows). "." when none can
// be had.
[[nodiscard]] std::filesystem::path local_data_dir();

}  // namespace murv::platform
