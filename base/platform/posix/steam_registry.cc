/*
 * Lists the native Steam roots below HOME in a fixed order, ~/.local/share/Steam first, keeping
 * only those that are existing folders.
 */
#include "base/platform/steam_registry.h"

#include <optional>
#include <string>

#include "base/file_kind.h"
#include "base/platform/environment.h"

namespace murv::platform {

std::vector<std::filesystem::path> steam_registry_roots() {
  std::vector<std::filesystem::path> roots;
  const std::optional<std::string> home = env_text("HOME");
  // A HOME that is unset, not valid UTF-8 or empty gives no roots at all.
  if (!home || home->empty()) {
    return roots;
  }
  for (const char* below_home : {".local/share/Steam", ".steam/steam"}) {
    std::filesystem::path root = std::filesystem::path(*home) / below_home;
    if (is_existing_folder(root)) {
      roots.push_back(std::move(root));
    }
  }
  return roots;
}

}  // namespace murv::platform
