#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <system_error>

namespace murv::platform {

// A file opened for reading, closed when the object goes. Failures are the operating system's
// own errors, so that callers can describe them with describe_io_error.
class InputFile {
 public:
  [[nodiscard]] static std::expected<InputFile, std::error_code> open(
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

 private:
  explicit InputFile(int handle) : handle_(handle) {}
  int handle_ = -1;
};

}  // namespace murv::platform
