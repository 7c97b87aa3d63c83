#include "base/platform/file_lock.h"

#include <windows.h>

#include <utility>

#include "base/platform/windows/wide_text.h"

namespace murv::platform {
namespace {

// As the file classes do, the lock keeps its handle in an int (Windows keeps kernel handles
// within 32 bits), -1 being INVALID_HANDLE_VALUE.
HANDLE as_handle(int handle) {
  return LongToHandle(handle);
}

constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

std::expected<std::optional<FileLock>, std::error_code> FileLock::try_take(
    const std::filesystem::path& path) {
  // The handle is not inheritable (no security attributes), so the programs that this process
  // starts do not hold the lock.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, SHARE_ALL, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return std::unexpected(windows::last_error());
  }
  FileLock lock(HandleToLong(handle));
  // The lock is the file's first byte, which may lie past its end. A lock belongs to the handle,
  // so two handles in one process exclude each other as two processes do.
  OVERLAPPED at_start{};
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at_start) ==
      0) {
    const std::error_code error = windows::last_error();
    if (error.value() == ERROR_LOCK_VIOLATION) {
      return std::nullopt;
    }
    return std::unexpected(error);
  }
  return std::optional<FileLock>(std::move(lock));
}

// Closing the handle lets the lock go.
void FileLock::release() {
  if (const int handle = std::exchange(handle_, -1); handle != -1) {
    CloseHandle(as_handle(handle));
  }
}

}  // namespace murv::platform
