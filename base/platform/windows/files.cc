#include "base/platform/files.h"

#include <windows.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "base/platform/text_encoding.h"
#include "base/platform/windows/wide_text.h"
#include "base/platform/windows_path.h"

namespace murv::platform {

using windows::last_error;

namespace {

// Windows keeps kernel handles within 32 bits so that 32- and 64-bit programs can share them
// (HandleToLong and LongToHandle); the file classes keep theirs in an int, -1 being
// INVALID_HANDLE_VALUE.
HANDLE as_handle(int handle) {
  return LongToHandle(handle);
}

int as_int(HANDLE handle) {
  return HandleToLong(handle);
}

constexpr int NO_HANDLE = -1;
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's own message for a Windows error, without its closing line break.
std::string system_message(int code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring message(buffer != nullptr ? buffer : L"", length);
  LocalFree(buffer);
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  if (message.empty()) {
    return "Unknown error";
  }
  return windows::narrow(message).value_or("Unknown error");
}

}  // namespace

IoErrorKind classify_io_error(const std::error_code& error) {
  if (error.category() == std::system_category()) {
    switch (error.value()) {
      case ERROR_ACCESS_DENIED:
        return IoErrorKind::AccessDenied;
      case ERROR_SHARING_VIOLATION:
        return IoErrorKind::SharingViolation;
      default:
        return IoErrorKind::Other;
    }
  }
  return IoErrorKind::Other;
}

std::error_code as_system_error(const std::error_code& error) {
  if (error.category() != std::generic_category()) {
    return error;
  }
  // The standard library's file-system calls turn Windows errors into these few POSIX ones; they
  // are given back their Windows numbers. An error of no Windows equivalent stays as it is.
  switch (error.value()) {
    case ENOENT:
      return {ERROR_FILE_NOT_FOUND, std::system_category()};
    case EACCES:
    case EPERM:
      return {ERROR_ACCESS_DENIED, std::system_category()};
    case EEXIST:
      return {ERROR_ALREADY_EXISTS, std::system_category()};
    case ENOTEMPTY:
      return {ERROR_DIR_NOT_EMPTY, std::system_category()};
    case ENOTDIR:  // a folder to be made below a file
      return {ERROR_PATH_NOT_FOUND, std::system_category()};
    case ENOSPC:
      return {ERROR_DISK_FULL, std::system_category()};
    default:
      return error;
  }
}

std::string describe_io_error(const std::error_code& error) {
  if (error.category() == std::system_category()) {
    return system_message(error.value()) + " (os error " + std::to_string(error.value()) + ")";
  }
  return error.message();
}

std::expected<InputFile, std::error_code> InputFile::open(const std::filesystem::path& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::unexpected(last_error());
  }
  return InputFile(as_int(handle));
}

std::expected<InputFile, std::error_code> InputFile::open_regular(
    const std::filesystem::path& path) {
  // Opening a folder as a file fails with the system's own error for it (access denied, 5). A
  // named pipe or a device opens without waiting (a busy pipe fails as such), and is told apart
  // by its type once open.
  auto file = open(path);
  if (!file) {
    return file;
  }
  const HANDLE handle = as_handle(file->handle_);
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return std::unexpected(make_error_code(IoFailure::NotRegularFile));
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) {
    return std::unexpected(last_error());
  }
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::unexpected(std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  }
  return file;
}

InputFile::InputFile(InputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NO_HANDLE)) {}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    if (handle_ != NO_HANDLE) {
      CloseHandle(as_handle(handle_));
    }
    handle_ = std::exchange(other.handle_, NO_HANDLE);
  }
  return *this;
}

InputFile::~InputFile() {
  if (handle_ != NO_HANDLE) {
    CloseHandle(as_handle(handle_));
  }
}

namespace {

// One ReadFile call, at the file's position or, with `overlapped`, at its offset. The end of the
// file reads as 0 bytes, as ReadFile reports it in either case.
std::expected<std::size_t, std::error_code> read_once(HANDLE handle,
                                                      std::span<unsigned char> buffer,
                                                      OVERLAPPED* overlapped) {
  const DWORD wanted = buffer.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(buffer.size());
  DWORD got = 0;
  if (!ReadFile(handle, buffer.data(), wanted, &got, overlapped)) {
    if (GetLastError() == ERROR_HANDLE_EOF) {
      return 0;
    }
    return std::unexpected(last_error());
  }
  return got;
}

}  // namespace

std::expected<std::size_t, std::error_code> InputFile::read(std::span<unsigned char> buffer) {
  return read_once(as_handle(handle_), buffer, nullptr);
}

std::expected<std::size_t, std::error_code> InputFile::read_at(std::uint64_t offset,
                                                               std::span<unsigned char> buffer) {
  // A read at an offset moves the position of a file opened for plain reads: it is put back.
  const HANDLE handle = as_handle(handle_);
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(handle, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
    return std::unexpected(last_error());
  }
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  auto got = read_once(handle, buffer, &at);
  if (!SetFilePointerEx(handle, position, nullptr, FILE_BEGIN) && got) {
    return std::unexpected(last_error());
  }
  return got;
}

std::expected<std::uint64_t, std::error_code> InputFile::size() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(as_handle(handle_), &size)) {
    return std::unexpected(last_error());
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

// Windows keeps no change time apart from the modification time that a program can set, so
// `changed` stays 0.
std::expected<FileStamp, std::error_code> InputFile::stamp() const {
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(as_handle(handle_), &information)) {
    return std::unexpected(last_error());
  }
  const auto joined = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  const FILETIME& written = information.ftLastWriteTime;
  return FileStamp{
      .volume = information.dwVolumeSerialNumber,
      .index = joined(information.nFileIndexHigh, information.nFileIndexLow),
      .size = joined(information.nFileSizeHigh, information.nFileSizeLow),
      .modified = static_cast<std::int64_t>(joined(written.dwHighDateTime, written.dwLowDateTime)),
  };
}

std::expected<OutputFile, std::error_code> OutputFile::create_new(
    const std::filesystem::path& path) {
  // CREATE_NEW fails with error 80 when anything exists at the name, a link included.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::unexpected(last_error());
  }
  return OutputFile(as_int(handle));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : handle_(std::exchange(other.handle_, NO_HANDLE)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    (void)close();
    handle_ = std::exchange(other.handle_, NO_HANDLE);
  }
  return *this;
}

OutputFile::~OutputFile() {
  (void)close();
}

std::expected<std::size_t, std::error_code> OutputFile::write(
    std::span<const unsigned char> bytes) {
  const DWORD wanted = bytes.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(bytes.size());
  DWORD taken = 0;
  if (!WriteFile(as_handle(handle_), bytes.data(), wanted, &taken, nullptr)) {
    return std::unexpected(last_error());
  }
  return taken;
}

std::error_code OutputFile::make_executable() {
  return {};
}

std::error_code OutputFile::sync() {
  if (!FlushFileBuffers(as_handle(handle_))) {
    return last_error();
  }
  return {};
}

std::error_code OutputFile::close() {
  const int handle = std::exchange(handle_, NO_HANDLE);
  if (handle != NO_HANDLE && !CloseHandle(as_handle(handle))) {
    return last_error();
  }
  return {};
}

std::error_code sync_folder(const std::filesystem::path&) {
  return {};
}

namespace {

// Whether a running program holds the file: opening it for writing, without truncating, changes
// nothing and is refused with the sharing violation (32) that the user is asked to end.
std::error_code busy_error(const std::filesystem::path& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_SHARING_VIOLATION ? last_error() : std::error_code();
  }
  CloseHandle(handle);
  return {};
}

}  // namespace

std::error_code clear_for_new_file(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? std::error_code()
                                                                          : last_error();
  }
  const bool is_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    // A link to a folder is itself a folder entry, removed as one; a real folder is left.
    if (is_link && !RemoveDirectoryW(path.c_str())) {
      return last_error();
    }
    return {};
  }
  if (!is_link) {
    if (const std::error_code busy = busy_error(path)) {
      return busy;
    }
  }
  if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    return last_error();
  }
  return {};
}

std::error_code rename_file(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Write-through: the rename is on the disk when the call returns.
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return last_error();
  }
  return {};
}

std::error_code remove_file(const std::filesystem::path& path) {
  if (!DeleteFileW(path.c_str())) {
    return last_error();
  }
  return {};
}

Result<std::filesystem::path> final_path(const std::filesystem::path& path) {
  // Opening for no access at all reads the name of a file that another program holds without
  // sharing; backup semantics let the call open a folder.
  const HANDLE handle = CreateFileW(path.c_str(), 0, SHARE_ALL, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return fail(describe_io_error(last_error()));
  }
  std::wstring name(MAX_PATH, L'\0');
  DWORD length = 0;
  for (;;) {
    length = GetFinalPathNameByHandleW(handle, name.data(), static_cast<DWORD>(name.size()),
                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length < name.size()) {
      break;
    }
    name.resize(length);  // too small: the length needed, its terminator counted
  }
  const std::error_code error = length == 0 ? last_error() : std::error_code();
  CloseHandle(handle);
  if (error) {
    return fail(describe_io_error(error));
  }
  name.resize(length);
  return std::filesystem::path(name);
}

std::filesystem::path path_from_text(std::string_view text) {
  return std::filesystem::path(windows::widen(text));
}

std::string path_display_text(const std::filesystem::path& path) {
  return windows_display_text(windows::narrow_lossy(path.native()));
}

}  // namespace murv::platform
