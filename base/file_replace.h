#pragma once

#include <filesystem>
#include <span>
#include <system_error>

namespace murv {

enum class FileMode {
  Regular,     // the usual permissions of a new file
  Executable,  // also runnable as a program (the replacement of the application's own executable)
};

// Writes `bytes` to the file at `path` (created, or cut to zero length), flushes it to the disk
// and closes it. Gives the first failure, as replace_file does; whatever was written stays.
[[nodiscard]] std::error_code write_whole_file(const std::filesystem::path& path,
                                               std::span<const unsigned char> bytes,
                                               FileMode mode = FileMode::Regular);

// Replaces the file at `target` with `bytes` so that it holds either its old content or all of
// the new one, never a part: the bytes go to `temporary` (created, or cut to zero length), which
// is flushed to the disk, closed and renamed over `target` in one step; then the folder is
// flushed so that the rename lasts. `temporary` must lie in the target's folder.
//
// Gives the first failure: an operating-system error, or platform::IoFailure::WriteZero when a
// write takes no bytes. After a failure the target is as it was; the temporary file may be left
// behind and is cut anew by the next call.
[[nodiscard]] std::error_code replace_file(const std::filesystem::path& target,
                                           const std::filesystem::path& temporary,
                                           std::span<const unsigned char> bytes,
                                           FileMode mode = FileMode::Regular);

}  // namespace murv
