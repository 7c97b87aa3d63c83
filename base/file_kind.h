#pragma once

#include <filesystem>

// What kind of thing a path names. Links are followed, and a path
// that cannot be looked at (missing, no access) names neither kind.
namespace murv {

// Whether the path names an existing folder.
[[nodiscard]] bool is_existing_folder(const std::filesystem::path& path);

// Whether the path names an existing regular file.
[[nodiscard]] bool is_existing_file(const std::filesystem::path& path);

// Whether anything stands at the path: its metadata can be read, whatever its kind.
[[nodiscard]] bool path_exists(const std::filesystem::path& path);

}  // namespace murv
