#include "base/file_text.h"

#include <algorithm>
#include <span>

#include "base/platform/files.h"
#include "base/text.h"

namespace murv {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path,
                                           std::size_t max_bytes) {
  auto file = platform::InputFile::open_regular(path);
  if (!file) {
    return std::nullopt;
  }
  const auto size = file->size();
  if (!size || *size > max_bytes) {
    return std::nullopt;
  }
  // The file may grow while it is read: one byte past the bound is read to see that.
  std::string bytes(static_cast<std::size_t>(*size) + 1, '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() > max_bytes) {
        return std::nullopt;
      }
      bytes.resize(std::min(max_bytes + 1, bytes.size() * 2));
    }
    const auto got = file->read(
        std::span(reinterpret_cast<unsigned char*>(bytes.data()) + filled, bytes.size() - filled));
    if (!got) {
      return std::nullopt;
    }
    if (*got == 0) {
      break;
    }
    filled += *got;
  }
  bytes.resize(filled);
  return bytes;
}

std::optional<std::string> read_utf8_file(const std::filesystem::path& path,
                                          std::size_t max_bytes) {
  std::optional<std::string> bytes = read_file_bytes(path, max_bytes);
  if (!bytes || !is_valid_utf8(*bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace murv
