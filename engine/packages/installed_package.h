#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/game/game_info.h"

// Where the client modification's package lives on disk: in the game's versioned mods folder and
// in the download cache. Building a path neither creates nor looks at anything on disk.
namespace murv {

// The file name of the installed and of the cached mod package.
inline constexpr std::string_view MOD_PACKAGE_FILE_NAME = "com.murv.client.wotmod";
// The file name under which the built-in OpenWG.Gameface package is installed. Its version is
// part of the fixed name: a build with another Gameface package needs another name.
inline constexpr std::string_view GAMEFACE_PACKAGE_FILE_NAME = "net.openwg.gameface_1.2.2.wotmod";

// <game>/mods/<game version>; the version text is one path component.
[[nodiscard]] std::filesystem::path mods_version_dir(const GameInfo& game);
// <game>/mods/<game version>/com.murv.client.wotmod.
[[nodiscard]] std::filesystem::path installed_mod_path(const GameInfo& game);

// The version of whatever package stands at installed_mod_path; none when it is missing or
// cannot be opened or read. Its id plays no part.
[[nodiscard]] std::optional<std::string> installed_mod_version(const GameInfo& game);

// <local application data>/Murv/updater/cache; relative to the working folder when the local
// application data folder cannot be had.
[[nodiscard]] std::filesystem::path cache_dir();
// The cached mod package: <cache>/com.murv.client.wotmod.
[[nodiscard]] std::filesystem::path cached_mod_path();

}  // namespace murv
