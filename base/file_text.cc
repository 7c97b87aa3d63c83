#include "base/file_text.h"

#include <cstdio>
#include <memory>

#include "base/text.h"

namespace murv {

std::optional<std::string> read_file_bytes(const std::filesystem::path& path) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) {
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    bytes.append(buffer, got);
  }
  // A folder opens on POSIX and fails at its first read, which lands here too.
  if (std::ferror(file.get()) != 0) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> read_utf8_file(const std::filesystem::path& path) {
  std::optional<std::string> bytes = read_file_bytes(path);
  if (!bytes || !is_valid_utf8(*bytes)) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace murv
