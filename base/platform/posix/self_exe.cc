/*
 * Finds the running executable by reading the /proc/self/exe link. A failing read becomes the
 * described I/O error.
 */
#include "base/platform/self_exe.h"

#include "base/platform/io_error.h"

namespace murv::platform {

Result<std::filesystem::path> current_exe_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return fail(describe_io_error(error));
  }
  return path;
}

}  // namespace murv::platform
