/*
 * Resolves an existing path to its canonical absolute form with realpath, every link followed; a
 * failure becomes the description of the errno that realpath left.
 */
#include "base/platform/final_path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <system_error>

#include "base/platform/io_error.h"

namespace murv::platform {

Result<std::filesystem::path> final_path(const std::filesystem::path& path) {
  const std::unique_ptr<char, void (*)(void*)> resolved(::realpath(path.c_str(), nullptr),
                                                        &std::free);
  if (!resolved) {
    return fail(describe_io_error(std::error_code(errno, std::system_category())));
  }
  return std::filesystem::path(resolved.get());
}

}  // namespace murv::platform
