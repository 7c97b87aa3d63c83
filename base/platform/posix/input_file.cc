/*
 * Wraps a read-only POSIX descriptor as a move-only file. open gives the descriptor or the errno
 * as a system error code, and read, read_at and size each turn a failing call into such a code in
 * the same way. A moved-from object holds -1, which the destructor and move assignment skip, so a
 * descriptor is closed once.
 */
#include "base/platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace murv::platform {

std::expected<InputFile, std::error_code> InputFile::open(const std::filesystem::path& path) {
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return InputFile(handle);
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (handle_ >= 0) {
      ::close(handle_);
    }
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

InputFile::~InputFile() {
  if (handle_ >= 0) {
    ::close(handle_);
  }
}

// The count can be smaller than the buffer, and 0 means the end of the file.
std::expected<std::size_t, std::error_code> InputFile::read(std::span<unsigned char> buffer) {
  const ssize_t got = ::read(handle_, buffer.data(), buffer.size());
  if (got < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::size_t>(got);
}

// pread does not move the descriptor's own position, so it can be mixed with read.
std::expected<std::size_t, std::error_code> InputFile::read_at(std::uint64_t offset,
                                                               std::span<unsigned char> buffer) {
  const ssize_t got = ::pread(handle_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  if (got < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::size_t>(got);
}

// fstat works on the open descriptor, so the size is that of the opened file even if its path has
// changed since.
std::expected<std::uint64_t, std::error_code> InputFile::size() const {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace murv::platform
