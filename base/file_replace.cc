#include "base/file_replace.h"

#include <expected>
#include <sstream>
#include <thread>
#include <tuple>

#include "base/platform/files.h"
#include "base/platform/system.h"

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

// Makes a new, empty file at `path`. Whatever sits at the name (an old file, a link, a named
// pipe) is removed rather than opened: writing through it could block forever or land somewhere
// else.
std::expected<platform::OutputFile, std::error_code> create_cleared(
    const std::filesystem::path& path) {
  if (const std::error_code error = platform::clear_for_new_file(path)) {
    return std::unexpected(error);
  }
  return platform::OutputFile::create_new(path);
}

// Gives a new file its mode and content, flushes it to the disk and closes it.
std::error_code fill(platform::OutputFile& file, std::span<const unsigned char> bytes,
                     FileMode mode) {
  if (mode == FileMode::Executable) {
    if (const std::error_code error = file.make_executable()) {
      return error;
    }
  }
  if (const std::error_code error = write_all(file, bytes)) {
    return error;
  }
  if (const std::error_code error = file.sync()) {
    return error;
  }
  return file.close();
}

}  // namespace

std::error_code write_whole_file(const std::filesystem::path& path,
                                 std::span<const unsigned char> bytes, FileMode mode) {
  auto file = create_cleared(path);
  if (!file) {
    return file.error();
  }
  return fill(*file, bytes, mode);
}

std::filesystem::path own_temporary_path(const std::filesystem::path& target) {
  // A process id is never held by two running processes, nor a thread id by two running threads
  // of one process, and a thread writes one file at a time.
  std::ostringstream tag;
  tag << '.' << platform::current_process_id() << '-' << std::this_thread::get_id() << ".tmp";
  std::filesystem::path temporary = target;
  temporary += tag.str();
  return temporary;
}

std::error_code replace_file(const std::filesystem::path& target,
                             std::span<const unsigned char> bytes, FileMode mode) {
  // Anything at the writer's own name was left by a writer that died with the same process and
  // thread ids: no one else writes there, so it is cleared rather than left to fail the write.
  const std::filesystem::path temporary = own_temporary_path(target);
  auto file = create_cleared(temporary);
  if (!file) {
    return file.error();
  }
  std::error_code error = fill(*file, bytes, mode);
  if (!error) {
    error = platform::rename_file(temporary, target);
  }
  if (error) {
    // A partial file would hold the disk's space until a writer of the same name came again,
    // which may be never. It is closed first, so that Windows too removes it at once.
    std::ignore = file->close();
    std::ignore = platform::remove_file(temporary);
    return error;
  }
  return platform::sync_folder(target.parent_path());
}

}  // namespace murv
