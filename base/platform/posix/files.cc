/*
 * Implements the file layer on POSIX calls: errors stay in the system category with errno values,
 * InputFile and OutputFile each own one descriptor and close it when they go, and the free
 * functions clear, rename, delete and resolve paths and flush folders. Each failure reads errno
 * right after the call that failed, before anything else can change it.
 */
#include "base/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <utility>

#include "base/platform/text_encoding.h"

namespace murv::platform {

IoErrorKind classify_io_error(const std::error_code& error) {
  // Only errno-based categories are matched, so an IoFailure whose number equals some errno value
  // is never taken for it.
  if (error.category() != std::system_category() && error.category() != std::generic_category()) {
    return IoErrorKind::Other;
  }
  switch (error.value()) {
    case EACCES:
    case EPERM:
    case EROFS:
      return IoErrorKind::AccessDenied;
    case EBUSY:
    case ETXTBSY:
      return IoErrorKind::SharingViolation;
    default:
      return IoErrorKind::Other;
  }
}

std::error_code as_system_error(const std::error_code& error) {
  // The number is kept and only the category changes, so a generic ENOENT becomes the system
  // ENOENT.
  if (error.category() == std::generic_category()) {
    return {error.value(), std::system_category()};
  }
  return error;
}

std::string describe_io_error(const std::error_code& error) {
  if (error.category() != std::system_category() && error.category() != std::generic_category()) {
    return error.message();
  }
  // For EACCES, for instance, the system message is followed by " (os error ", EACCES's number and
  // ")".
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

std::expected<InputFile, std::error_code> InputFile::open(const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a named pipe here waits for a writer; open_regular avoids that.
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return InputFile(handle);
}

std::expected<InputFile, std::error_code> InputFile::open_regular(
    const std::filesystem::path& path) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer; the flag means nothing for a
  // regular file, so it can stay.
  const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (handle < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  // Owned before the checks, so each early return below closes the descriptor.
  InputFile file(handle);
  struct stat status {};
  if (::fstat(handle, &status) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  // Checked before S_ISREG so a folder gets the system's own EISDIR rather than NotRegularFile.
  if (S_ISDIR(status.st_mode)) {
    return std::unexpected(std::error_code(EISDIR, std::system_category()));
  }
  if (!S_ISREG(status.st_mode)) {
    return std::unexpected(make_error_code(IoFailure::NotRegularFile));
  }
  return file;
}

InputFile::InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    // The current descriptor is closed before taking the other's, so none leaks.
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

std::expected<std::size_t, std::error_code> InputFile::read(std::span<unsigned char> buffer) {
  const ssize_t got = ::read(handle_, buffer.data(), buffer.size());
  if (got < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::size_t>(got);
}

std::expected<std::size_t, std::error_code> InputFile::read_at(std::uint64_t offset,
                                                               std::span<unsigned char> buffer) {
  // pread leaves the file position alone, so read_at and read can be mixed on one file.
  const ssize_t got = ::pread(handle_, buffer.data(), buffer.size(), static_cast<off_t>(offset));
  if (got < 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::size_t>(got);
}

std::expected<std::uint64_t, std::error_code> InputFile::size() const {
  struct stat status {};
  // fstat of the open descriptor measures the file that was opened, even if its name now points
  // elsewhere.
  if (::fstat(handle_, &status) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  return static_cast<std::uint64_t>(status.st_size);
}

std::expected<FileStamp, std::error_code> InputFile::stamp() const {
  struct stat status {};
  if (::fstat(handle_, &status) != 0) {
    return std::unexpected(std::error_code(errno, std::system_category()));
  }
  const auto nanoseconds = [](const timespec& time) {
    // Seconds and nanoseconds folded into one count: 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  return FileStamp{.volume = static_cast<std::uint64_t>(status.st_dev),
                   .index = static_cast<std::uint64_t>(status.st_ino),
                   .size = static_cast<std::uint64_t>(status.st_size),
                   .modified = nanoseconds(status.st_mtim),
                   .changed = nanoseconds(status.st_ctim)};
}

namespace {

std::error_code last_error() {
  return {errno, std::system_category()};
}

}  // namespace

std::expected<OutputFile, std::error_code> OutputFile::create_new(
    const std::filesystem::path& path) {
  // O_EXCL also refuses a link at the path, even one that points nowhere.
  const int handle = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  // A short count is no failure; the caller writes the rest.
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
  // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
  mode_t mode = status.st_mode & 07777;
  mode |= S_IXUSR;
  // Execute is added only where read is granted: 0644 becomes 0755, 0600 becomes 0700.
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
  // The handle is cleared first, so a second close, the move assignment or the destructor finds -1
  // and does nothing.
  const int handle = std::exchange(handle_, -1);
  // On Linux the descriptor is gone even when close reports an interruption, so that is no
  // failure; a real one (such as a delayed write error) is.
  if (handle >= 0 && ::close(handle) != 0 && errno != EINTR) {
    return last_error();
  }
  return {};
}

std::error_code sync_folder(const std::filesystem::path& folder) {
  // An empty folder means the current one, as the parent path of a bare name like "a.txt" is
  // empty.
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
  const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    return {errno, std::system_category()};
  }
  std::error_code error;
  // Some file systems cannot flush a folder and say so with EINVAL; there is nothing to flush.
  if (::fsync(handle) != 0 && errno != EINVAL) {
    error = {errno, std::system_category()};
  }
  ::close(handle);
  return error;
}

std::error_code clear_for_new_file(const std::filesystem::path& path) {
  struct stat status {};
  // lstat looks at the name itself, so a link is examined and later deleted, never followed.
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? std::error_code() : last_error();
  }
  if (S_ISREG(status.st_mode)) {
    // Opening for writing without truncating changes nothing, and tells whether a running
    // program holds the file (ETXTBSY).
    const int handle = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    // Only ETXTBSY stops the clearing; any other open failure, such as no write right on the file,
    // still goes on to unlink, which needs rights on the folder instead.
    if (handle < 0 && errno == ETXTBSY) {
      return last_error();
    }
    if (handle >= 0) {
      ::close(handle);
    }
  }
  // ENOENT is tolerated because the entry may vanish between lstat and unlink.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return last_error();
  }
  return {};
}

std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // rename replaces an existing target in one step, so a reader sees either the old file or the
  // new one.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return {errno, std::system_category()};
  }
  return {};
}

std::error_code remove_file(const std::filesystem::path& path) {
  // unlink removes a link itself, never its target.
  if (::unlink(path.c_str()) != 0) {
    return {errno, std::system_category()};
  }
  return {};
}

Result<std::filesystem::path> final_path(const std::filesystem::path& path) {
  // realpath with a null buffer allocates the result with malloc, so std::free releases it on
  // every path.
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                        &std::free);
  if (!resolved) {
    return fail(describe_io_error(std::error_code(errno, std::system_category())));
  }
  return std::filesystem::path(resolved.get());
}

std::filesystem::path path_from_text(std::string_view text) {
  // POSIX paths are bytes, so the UTF-8 text is taken unchanged.
  return std::filesystem::path(text);
}

std::string path_display_text(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

}  // namespace murv::platform
