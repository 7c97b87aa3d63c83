/*
 * Turns path text into a native path, mapping a drive-letter text onto that drive's root and every
 * other text through path_from_text unchanged.
 */
#include <optional>
#include <string>

#include "base/platform/files.h"
#include "base/platform/system.h"
#include "base/windows_path.h"

namespace murv::platform {

std::optional<std::filesystem::path> native_path(std::string_view text) {
  const std::optional<DrivePathText> drive_path = parse_drive_path(text);
  if (!drive_path) {
    return path_from_text(text);
  }
  std::optional<std::filesystem::path> path = drive_root(drive_path->letter);
  if (!path) {
    return std::nullopt;
  }
  // Components are appended in order below the root, each read as UTF-8 text through
  // path_from_text.
  for (const std::string& component : drive_path->components) {
    *path /= path_from_text(component);
  }
  return path;
}

}  // namespace murv::platform
