#pragma once

#include <filesystem>
#include <system_error>

namespace murv::platform {

// Flushes a folder's own entries to the disk, so that a file renamed into it stays renamed after
// a power loss. A file's data is flushed through OutputFile::sync. On Windows the rename itself
// is flushed with the file and this does nothing.
[[nodiscard]] std::error_code sync_folder(const std::filesystem::path& folder);

}  // namespace murv::platform
