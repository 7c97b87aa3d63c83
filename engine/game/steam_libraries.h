#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Steam's libraries, where Steam installs the game as steamapps\common\World of Tanks.
namespace murv {

// The Steam folder named by the output of `reg query HKCU\Software\Valve\Steam /v SteamPath`: the
// value of the first line "SteamPath  REG_SZ  <folder>" with a non-empty folder, every "/" turned
// into "\". Bytes that are not valid UTF-8 read as U+FFFD. Other value types give none.
[[nodiscard]] std::optional<std::string> steam_path_from_reg_output(std::string_view output);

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
