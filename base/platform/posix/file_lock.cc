#include "base/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace murv::platform {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

std::expected<std::optional<FileLock>, std::error_code> FileLock::try_take(
    const std::filesystem::path& path) {
  // A link at the name is not followed: the lock is the file of that name, nothing else.
  const int handle = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (handle < 0) {
    return std::unexpected(last_error());
  }
  FileLock lock(handle);
  // An flock belongs to the open file, not to the process, so two opens in one process exclude
  // each other as two processes do.
  int taken = 0;
  do {
    taken = ::flock(handle, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    if (errno == EWOULDBLOCK) {
      return std::nullopt;
    }
    return std::unexpected(last_error());
  }
  return std::optional<FileLock>(std::move(lock));
}

// Closing the file lets the lock go.
void FileLock::release() {
  if (const int handle = std::exchange(handle_, -1); handle >= 0) {
    ::close(handle);
  }
}

}  // namespace murv::platform
