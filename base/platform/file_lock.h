#pragma once

// A lock that every process on the machine sees, held on a lock file: flock here, LockFileEx on
// Windows.

#include <expected>
#include <filesystem>
#include <optional>
#include <system_error>

namespace murv::platform {

// The exclusive lock of one lock file, let go when the object goes. The system itself lets the
// lock go when the holder's process ends, however it ends, so a holder that crashed or was killed
// never keeps it. The lock file stays where it is: removing it would let a newcomer lock a new
// file of that name while a waiter still locks the removed one.
class FileLock {
 public:
  // Takes the lock of the file at `path`, made empty when it is missing, without waiting. None
  // when another holder has it: another process, or another FileLock of this one, so that the
  // lock also keeps the threads of one process apart. The handle is not passed on to the programs
  // the process starts. Fails with the operating system's error when the file cannot be opened or
  // made (a folder at the name, no right to write in the folder).
  [[nodiscard]] static std::expected<std::optional<FileLock>, std::error_code> try_take(
      const std::filesystem::path& path);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int handle) : handle_(handle) {}
  void release();
  int handle_ = -1;
};

}  // namespace murv::platform
