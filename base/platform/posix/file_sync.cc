#include "base/platform/file_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace murv::platform {

std::error_code sync_folder(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder.empty() ? std::filesystem::path(".") : folder;
  const int handle = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) {
    return {errno, std::system_category()};
  }
  std::error_code error;
  // Some file systems cannot flush a folder and say so with EINVAL; there is nothing to flush.
  if (::fsync(handle) != 0 && errno != EINVAL) {
    error = {errno, std::system_category()};
  }
  ::close(handle);
  return error;
}

}  // namespace murv::platform
