#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace murv {

// The native path that a path text names, as the game's launchers and Steam write them. A text
// "X:\a\b" (either separator, runs of separators read as one) is the path below drive X's root
// (platform::drive_root), and none when that drive does not exist; any other text is taken as a
// native path as it stands.
[[nodiscard]] std::optional<std::filesystem::path> native_path(std::string_view text);

}  // namespace murv
