#pragma once

#include <filesystem>
#include <string>

namespace murv::platform {

// The text under which a path is shown to the user and stored. On Windows the verbatim prefix
// \\?\ is removed and "/" becomes "\" (windows_display_text); here it is the native path text,
// "/" kept. Parts that are not valid Unicode become U+FFFD.
[[nodiscard]] std::string path_display_text(const std::filesystem::path& path);

}  // namespace murv::platform
