/*
 * Writes a file the game reads through replace_file and turns any I/O error into text for the
 * user. write_file_atomic checks the target, creates its folder, checks the file name, then
 * replaces the file. Each I/O failure passes through map_write_error, which calls
 * write_error_text.
 */
#include "engine/packages/atomic_write.h"

#include "base/file_replace.h"
#include "base/platform/files.h"
#include "base/text.h"
#include "engine/packages/packages_texts.h"

namespace murv {
std::string write_error_text(const std::error_code& error) {
  // Access denied and sharing violations share the close-the-game text; any other kind leaves the
  // switch and gets the generic text with the system's description.
  switch (platform::classify_io_error(error)) {
    case platform::IoErrorKind::AccessDenied:
    case platform::IoErrorKind::SharingViolation:
      return std::string(FILE_IN_USE_TEXT);
    case platform::IoErrorKind::Other:
      break;
  }
  return std::string(MOD_WRITE_FAILED_TEXT) + platform::describe_io_error(error);
}

Result<void> map_write_error(const std::error_code& error) {
  if (error) {
    return fail(write_error_text(error));
  }
  return {};
}

Result<void> write_file_atomic(const std::filesystem::path& target,
                               std::span<const unsigned char> bytes) {
  // A bare root ("/", or a drive root on Windows) has no folder to write into.
  if (!target.has_relative_path()) {
    return fail(std::string(NO_TARGET_FOLDER_TEXT));
  }
  const std::filesystem::path parent = target.parent_path();
  if (!parent.empty()) {
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    MURV_TRY(map_write_error(error));
  }
  const std::optional<std::string> name = file_name_text(target);
  // "." and ".." name a folder, not a file; a name with no text also fails.
  if (!name || *name == "." || *name == "..") {
    return fail(std::string(BAD_FILE_NAME_TEXT));
  }
  return map_write_error(replace_file(target, bytes));
}

}  // namespace murv
