/*
 * Reads an environment variable as text, refusing one whose value is not valid UTF-8.
 */
#include "base/platform/environment.h"

#include <cstdlib>

#include "base/text.h"

namespace murv::platform {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

}  // namespace murv::platform
