#pragma once

#include <filesystem>
#include <span>
#include <system_error>

namespace murv {

enum class FileMode {
  Regular,     // the usual permissions of a new file
  Executable,  // also runnable as a program (the replacement of the application's own executable)
};

// Writes `bytes` to a new file at `path` (whatever was at the name is removed first, never
// written through), flushes it to the disk and closes it. Gives the first failure, as replace_file
// does; whatever was written stays.
[[nodiscard]] std::error_code write_whole_file(const std::filesystem::path& path,
                                               std::span<const unsigned char> bytes,
                                               FileMode mode = FileMode::Regular);

// The temporary file through which replace_file, called on this thread, writes `target`:
// "<name>.<process id>-<thread id>.tmp" beside it. No two writers that run at the same time share
// one, in this process or another, so that each writes only its own.
[[nodiscard]] std::filesystem::path own_temporary_path(const std::filesystem::path& target);

// Replaces the file at `target` with `bytes` so that it holds either its old content or all of
// the new one, never a part: the bytes go to the writer's own temporary file (own_temporary_path,
// made anew as write_whole_file does), which is flushed to the disk, closed and renamed over
// `target` in one step; then the folder is flushed so that the rename lasts. Two processes that
// replace one target at once leave the whole file of one of them.
//
// Gives the first failure: an operating-system error, or platform::IoFailure::WriteZero when a
// write takes no bytes. After a failure the target is as it was, and the temporary file that this
// call made is removed (a failure of that removal is not reported).
[[nodiscard]] std::error_code replace_file(const std::filesystem::path& target,
                                           std::span<const unsigned char> bytes,
                                           FileMode mode = FileMode::Regular);

}  // namespace murv
