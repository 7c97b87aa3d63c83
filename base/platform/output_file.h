#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

namespace murv::platform {

// A file opened for writing, closed when the object goes (errors of that late close are lost;
// call close() to see them). Failures are the operating system's own errors.
class OutputFile {
 public:
  // Creates the file, or cuts an existing one to zero length. A new file gets the usual
  // permissions of a new file (read and write, less the process's mask); an existing one keeps its
  // own.
  [[nodiscard]] static std::expected<OutputFile, std::error_code> create(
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

}  // namespace murv::platform
