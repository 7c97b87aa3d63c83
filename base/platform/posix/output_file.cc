/*
 * Wraps a write-only POSIX descriptor as a move-only file. Move assignment and destruction close
 * it and drop any close error, so a caller that needs that error calls close itself first. After
 * that the descriptor is -1 and later closes do nothing.
 */
#include "base/platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace murv::platform {
namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

std::expected<OutputFile, std::error_code> OutputFile::create(const std::filesystem::path& path) {
  // An existing file is truncated to empty. The 0666 mode is narrowed by the process umask, so a
  // umask of 022 gives 0644.
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (handle < 0) {
    return std::unexpected(last_error());
  }
  return OutputFile(handle);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = std::exchange(other.handle_, -1);
  }
  return *this;
}

OutputFile::~OutputFile() {
  (void)close();
}

std::expected<std::size_t, std::error_code> OutputFile::write(
    std::span<const unsigned char> bytes) {
  const ssize_t taken = ::write(handle_, bytes.data(), bytes.size());
  if (taken < 0) {
    return std::unexpected(last_error());
  }
  return static_cast<std::size_t>(taken);
}

std::error_code OutputFile::make_executable() {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) {
    return last_error();
  }
  // Execute bits follow the read bits, so a 0644 file becomes 0755 and a 0600 file becomes 0700.
  // The owner always gets execute.
  mode_t mode = status.st_mode & 07777;
  mode |= S_IXUSR;
  if ((mode & S_IRGRP) != 0) {
    mode |= S_IXGRP;
  }
  if ((mode & S_IROTH) != 0) {
    mode |= S_IXOTH;
  }
  if (::fchmod(handle_, mode) != 0) {
    return last_error();
  }
  return {};
}

std::error_code OutputFile::sync() {
  if (::fsync(handle_) != 0) {
    return last_error();
  }
  return {};
}

std::error_code OutputFile::close() {
  // Taking the descriptor out first makes a second close a no-op.
  const int handle = std::exchange(handle_, -1);
  // On Linux the descriptor is gone even when close reports an interruption, so that is no
  // failure; a real one (such as a delayed write error) is.
  if (handle >= 0 && ::close(handle) != 0 && errno != EINTR) {
    return last_error();
  }
  return {};
}

}  // namespace murv::platform
