#include "base/file_replace.h"

#include "base/platform/files.h"

namespace murv {
namespace {

// Writes every byte, repeating interrupted writes; a write that takes nothing would never end.
std::error_code write_all(platform::OutputFile& file, std::span<const unsigned char> bytes) {
  while (!bytes.empty()) {
    const auto taken = file.write(bytes);
    if (!taken) {
      if (taken.error() == std::errc::interrupted) {
        continue;
      }
      return taken.error();
    }
    if (*taken == 0) {
      return platform::IoFailure::WriteZero;
    }
    bytes = bytes.subspan(*taken);
  }
  return {};
}

}  // namespace

std::error_code write_whole_file(const std::filesystem::path& path,
                                 std::span<const unsigned char> bytes, FileMode mode) {
  // Whatever sits at the name (an old file, a link, a named pipe) is removed rather than opened:
  // writing through it could block forever or land somewhere else.
  if (const std::error_code error = platform::clear_for_new_file(path)) {
    return error;
  }
  auto file = platform::OutputFile::create_new(path);
  if (!file) {
    return file.error();
  }
  if (mode == FileMode::Executable) {
    if (const std::error_code error = file->make_executable()) {
      return error;
    }
  }
  if (const std::error_code error = write_all(*file, bytes)) {
    return error;
  }
  if (const std::error_code error = file->sync()) {
    return error;
  }
  return file->close();
}

std::error_code replace_file(const std::filesystem::path& target,
                             const std::filesystem::path& temporary,
                             std::span<const unsigned char> bytes, FileMode mode) {
  if (const std::error_code error = write_whole_file(temporary, bytes, mode)) {
    return error;
  }
  if (const std::error_code error = platform::rename_file(temporary, target)) {
    return error;
  }
  return platform::sync_folder(target.parent_path());
}

}  // namespace murv
