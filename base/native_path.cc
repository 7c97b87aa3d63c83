#include "base/native_path.h"

#include <string>

#include "base/platform/system.h"
#include "base/windows_path.h"

namespace murv {

std::optional<std::filesystem::path> native_path(std::string_view text) {
  const std::optional<DrivePathText> drive_path = parse_drive_path(text);
  if (!drive_path) {
    return std::filesystem::path(text);
  }
  std::optional<std::filesystem::path> path = platform::drive_root(drive_path->letter);
  if (!path) {
    return std::nullopt;
  }
  for (const std::string& component : drive_path->components) {
    *path /= component;
  }
  return path;
}

}  // namespace murv
