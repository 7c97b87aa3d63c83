/*
 * Maps Windows drive letters onto the Wine prefix: drive_root finds a letter's folder under
 * dosdevices, and native_path resolves drive-letter text below it, taking other text as a native
 * path.
 */
#include "base/platform/drives.h"

#include <optional>
#include <string>

#include "base/file_kind.h"
#include "base/platform/environment.h"
#include "base/windows_path.h"

namespace murv::platform {
namespace {

// The Wine prefix as Wine itself finds it: $WINEPREFIX, else ~/.wine. An empty variable names no
// folder and counts as unset.
std::optional<std::filesystem::path> wine_prefix() {
  if (std::optional<std::string> prefix = env_text("WINEPREFIX"); prefix && !prefix->empty()) {
    return std::filesystem::path(*prefix);
  }
  if (std::optional<std::string> home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".wine";
  }
  return std::nullopt;
}

// Only ASCII capitals change, so a digit or other character stays outside the a to z range that
// drive_root checks.
char ascii_lower_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::filesystem::path> drive_root(char letter) {
  const char lower = ascii_lower_letter(letter);
  if (lower < 'a' || lower > 'z') {
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> prefix = wine_prefix();
  if (!prefix) {
    return std::nullopt;
  }
  // For 'C' with WINEPREFIX unset and HOME set to /home/u, this is /home/u/.wine/dosdevices/c:.
  std::filesystem::path root = *prefix / "dosdevices" / std::string{lower, ':'};
  if (!is_existing_folder(root)) {
    return std::nullopt;
  }
  return root;
}

std::optional<std::filesystem::path> native_path(std::string_view text) {
  const std::optional<DrivePathText> drive_path = parse_drive_path(text);
  if (!drive_path) {
    // Text that is not a drive path keeps its bytes as they are.
    return std::filesystem::path(text);
  }
  std::optional<std::filesystem::path> path = drive_root(drive_path->letter);
  if (!path) {
    return std::nullopt;
  }
  for (const std::string& component : drive_path->components) {
    *path /= component;
  }
  return path;
}

}  // namespace murv::platform
