#include "base/platform/file_lock.h"

#include <utility>

// What the lock is on every system; taking and letting go are each system's own.
namespace murv::platform {

FileLock::FileLock(FileLock&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    release();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

FileLock::~FileLock() {
  release();
}

}  // namespace murv::platform
