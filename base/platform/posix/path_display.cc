/*
 * On POSIX a path's display text is just its path_text form.
 */
#include "base/platform/path_display.h"

#include "base/text.h"

namespace murv::platform {

std::string path_display_text(const std::filesystem::path& path) {
  return path_text(path);
}

}  // namespace murv::platform
