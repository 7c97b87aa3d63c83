#include "base/native_path.h"

#include <string>

#include "base/platform/files.h"
#include "base/platform/system.h"
#include "base/platform/windows_path.h"

namespace murv {

std::optional<std::filesystem::path> native_path(std::string_view text) {
  const std::optional<DrivePathText> drive_path = parse_drive_path(text);
  if (!drive_path) {
    // The text is UTF-8, which Windows' standard library would read as Latin-1.
    return platform::path_from_text(text);
  }
  std::optional<std::filesystem::path> path = platform::drive_root(drive_path->letter);
  if (!path) {
    return std::nullopt;
  }
  for (const std::string& component : drive_path->components) {
    *path /= platform::path_from_text(component);
  }
  return path;
}

}  // namespace murv
