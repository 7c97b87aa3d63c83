#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform/windows_tool_output.h"

// Steam's libraries, where Steam installs the game as steamapps\common\World of Tanks.
namespace murv {

// The library folder that one line of libraryfolders.vdf names: the value of a "path" key (ASCII
// case ignored) with the file's doubled backslashes made single; none for any other line.
[[nodiscard]] std::optional<std::string> vdf_path_value(std::string_view line);

// Steam's own folders: the registry's, then %ProgramFiles(x86)%\Steam, then %ProgramFiles%\Steam.
[[nodiscard]] std::vector<std::filesystem::path> steam_roots();

// Every library folder, in search order: the Steam roots themselves, then the folders that each
// root's steamapps\libraryfolders.vdf lists, then X:\SteamLibrary for each drive from A to Z.
[[nodiscard]] std::vector<std::filesystem::path> steam_library_folders(
    const std::vector<std::filesystem::path>& roots);

// The game folders that exist in the Steam libraries, in library order.
[[nodiscard]] std::vector<std::filesystem::path> steam_candidates();

}  // namespace murv
