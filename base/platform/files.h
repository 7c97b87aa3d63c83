#pragma once

// Files as the operating system gives them: reading and writing, flushing, deleting, the final
// path of a file and how a path is shown, and the operating system's own I/O errors.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>

#include "base/result.h"

namespace murv::platform {

// How the system tells I/O failures apart: Windows' operating-system errors 5 and 32 ask the user
// to close the game; everything else is reported with its own description.
enum class IoErrorKind {
  AccessDenied,      // Windows error 5; EACCES, EPERM, EROFS here
  SharingViolation,  // Windows error 32; EBUSY, ETXTBSY here
  Other,
};

[[nodiscard]] IoErrorKind classify_io_error(const std::error_code& error);

// The error's own description: for an operating-system error its system message followed by
// " (os error ", the code and ")"; for an error of another category its message alone.
[[nodiscard]] std::string describe_io_error(const std::error_code& error);

// The same error in the system category. The standard library's file-system calls report POSIX
// errors in the generic category, with the numbers the system category uses; callers that promise
// the operating system's errors pass theirs through this. Other errors stay as they are.
[[nodiscard]] std::error_code as_system_error(const std::error_code& error);

// The errors that are not the operating system's, with their fixed wording.
enum class IoFailure {
  WriteZero = 1,   // "failed to write whole buffer"
  NotRegularFile,  // "not a regular file"
};
[[nodiscard]] std::error_code make_error_code(IoFailure failure);

}  // namespace murv::platform

template <>
struct std::is_error_code_enum<murv::platform::IoFailure> : std::true_type {};

namespace murv::platform {

// What tells one state of a file from another without reading it: the file's identity on the
// system (the device and inode here, the volume and file index on Windows), its size, and its
// modification time in the system's own units; here also the time of its last change of any kind,
// which no program can set back. A file replaced by a rename is another file; one written in place
// has a new modification time.
struct FileStamp {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};

// A file opened for reading, closed when the object goes. Failures are the operating system's
// own errors, so that callers can describe them with describe_io_error.
class InputFile {
 public:
  [[nodiscard]] static std::expected<InputFile, std::error_code> open(
      const std::filesystem::path& path);

  // Opens a regular file (a link is followed) without ever waiting: a folder fails as the
  // operating system's "is a directory" error, a named pipe, a device or anything else that is
  // not a regular file with IoFailure::NotRegularFile, and opening a pipe does not wait for a
  // writer. Every read of a file that anyone else may have put in
  // place opens it this way.
  [[nodiscard]] static std::expected<InputFile, std::error_code> open_regular(
      const std::filesystem::path& path);

  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile();

  // Reads up to buffer.size() bytes into the buffer; 0 at the end of the file. An interrupted read
  // is a failure like any other.
  [[nodiscard]] std::expected<std::size_t, std::error_code> read(std::span<unsigned char> buffer);

  // Reads up to buffer.size() bytes from the given offset, leaving the position of read() where
  // it was; 0 at or past the end of the file. An interrupted read is a failure like any other.
  [[nodiscard]] std::expected<std::size_t, std::error_code> read_at(
      std::uint64_t offset, std::span<unsigned char> buffer);

  // The file's size in bytes.
  [[nodiscard]] std::expected<std::uint64_t, std::error_code> size() const;

  // The open file's stamp.
  [[nodiscard]] std::expected<FileStamp, std::error_code> stamp() const;

 private:
  explicit InputFile(int handle) : handle_(handle) {}
  int handle_ = -1;
};

// A file opened for writing, closed when the object goes (errors of that late close are lost;
// call close() to see them). Failures are the operating system's own errors.
class OutputFile {
 public:
  // Creates a new file with the usual permissions of a new file (read and write, less the
  // process's mask). Fails when anything exists at the path, a link included: nothing is ever
  // written through whatever sits at the name.
  [[nodiscard]] static std::expected<OutputFile, std::error_code> create_new(
      const std::filesystem::path& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // One write of at most bytes.size() bytes; gives how many were taken. An interrupted write is
  // reported as std::errc::interrupted, for the caller to repeat.
  [[nodiscard]] std::expected<std::size_t, std::error_code> write(
      std::span<const unsigned char> bytes);

  // Lets the file be run as a program: the execute permission is added for the owner and for
  // every class that may read it. (Nothing to do on Windows.)
  [[nodiscard]] std::error_code make_executable();

  // Flushes the file's data to the disk (FlushFileBuffers on Windows, fsync here).
  [[nodiscard]] std::error_code sync();

  // Closes the file; later calls do nothing.
  [[nodiscard]] std::error_code close();

 private:
  explicit OutputFile(int handle) : handle_(handle) {}
  int handle_ = -1;
};

// Flushes a folder's own entries to the disk, so that a file renamed into it stays renamed after
// a power loss. A file's data is flushed through OutputFile::sync. On Windows the rename itself
// is flushed with the file and this does nothing.
[[nodiscard]] std::error_code sync_folder(const std::filesystem::path& folder);

// Clears the name `path` for a new file: whatever sits there (an old file, a link, a named pipe)
// is deleted, never opened for writing. A regular file that a running program holds is left, and
// its busy error given, as Windows refuses to replace a file in use; a folder is left too, and the
// new file's creation then fails. Nothing at the name is no failure.
[[nodiscard]] std::error_code clear_for_new_file(const std::filesystem::path& path);

// Renames a file, replacing a file of the target name (MoveFileExW on Windows, rename here), with
// the operating system's own error.
[[nodiscard]] std::error_code rename_file(const std::filesystem::path& from,
                                          const std::filesystem::path& to);

// Deletes the file at `path` (a link itself, not what it points to). A folder is never deleted:
// that fails, as deleting a file does on Windows.
[[nodiscard]] std::error_code remove_file(const std::filesystem::path& path);

// The canonical form of an existing path, with every link resolved: the verbatim \\?\ form on
// Windows, the realpath here. Fails with the platform's description when the path cannot be
// resolved (for example when it does not exist).
[[nodiscard]] Result<std::filesystem::path> final_path(const std::filesystem::path& path);

// The path that UTF-8 text names, such as a folder the user chose and the settings keep. (On
// Windows the standard library would read the bytes of a std::string as Latin-1.)
[[nodiscard]] std::filesystem::path path_from_text(std::string_view text);

// The text under which a path is shown to the user and stored. On Windows the verbatim prefix
// \\?\ is removed and "/" becomes "\" (windows_display_text); here it is the native path text,
// "/" kept. Parts that are not valid Unicode become U+FFFD.
[[nodiscard]] std::string path_display_text(const std::filesystem::path& path);

}  // namespace murv::platform
