/*
 * Deletes one file with unlink, returning errno as a system error code, or an empty code on
 * success.
 */
#include "base/platform/remove_file.h"

#include <unistd.h>

#include <cerrno>

namespace murv::platform {

std::error_code remove_file(const std::filesystem::path& path) {
  if (::unlink(path.c_str()) != 0) {
    return {errno, std::system_category()};
  }
  return {};
}

}  // namespace murv::platform
