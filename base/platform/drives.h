#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Drive letters, as the game search sees them. On Windows a drive letter is a root of its own;
// here each letter is a drive of the Wine prefix ($WINEPREFIX, default ~/.wine), the folder
// dosdevices/<letter>: in it, so that a game installed under Wine is found where its launchers
// say it is.
namespace murv::platform {

// The root folder of drive `letter` (A to Z, either case), or none when the drive does not exist.
[[nodiscard]] std::optional<std::filesystem::path> drive_root(char letter);

// The native path that a path text names. A text "X:\a\b" (either separator, runs of separators
// read as one) is the path below drive X's root, and none when that drive does not exist; any
// other text is taken as a native path as it stands.
[[nodiscard]] std::optional<std::filesystem::path> native_path(std::string_view text);

}  // namespace murv::platform
