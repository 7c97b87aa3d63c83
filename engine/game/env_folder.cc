/*
 * Reads an environment variable's text and turns a non-empty value into a native path, giving none
 * otherwise.
 */
#include "engine/game/env_folder.h"

#include <string>

#include "base/native_path.h"
#include "base/platform/system.h"

namespace murv {

std::optional<std::filesystem::path> env_folder(const char* name) {
  const std::optional<std::string> value = platform::env_text(name);
  if (!value || value->empty()) {
    return std::nullopt;
  }
  return native_path(*value);
}

}  // namespace murv
