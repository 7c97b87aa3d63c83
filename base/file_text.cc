#include "base/file_text.h"

#include <array>

#include "base/platform/files.h"
#include "base/text.h"

namespace murv {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file) {
    return std::nullopt;
  }
  std::string bytes;
  std::array<unsigned char, 8192> buffer{};
  for (;;) {
    // A folder opens on POSIX and fails at its first read, which lands here too.
    const auto got = file->read(buffer);
    if (!got) {
      return std::nullopt;
    }
    if (*got == 0) {
      return bytes;
    }
    bytes.append(reinterpret_cast<const char*>(buffer.data()), *got);
  }
}

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes || !is_valid_utf8(*bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace murv
