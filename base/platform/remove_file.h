#pragma once

#include <filesystem>
#include <system_error>

namespace murv::platform {

// Deletes the file at `path` (a link itself, not what it points to). A folder is never deleted:
// that fails, as deleting a file does on Windows.
[[nodiscard]] std::error_code remove_file(const std::filesystem::path& path);

}  // namespace murv::platform
