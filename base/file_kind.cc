/*
 * Asks the standard filesystem library about a path through its error_code overloads, so a failed
 * lookup gives false instead of throwing.
 */
#include "base/file_kind.h"

#include <system_error>

namespace murv {

bool is_existing_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool is_existing_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool path_exists(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

}  // namespace murv
