#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "engine/game/game_info.h"
#include "engine/game/game_texts.h"

// The checks that tell a World of Tanks root of the Wargaming client from any other folder, and
// from the Lesta client (Мир танков), which the mod does not support. They only read.
namespace murv {

// Checks that `folder` itself is a Wargaming game root and reads its client version. The result's
// path is `folder` unchanged.
[[nodiscard]] Result<GameInfo> check_game_root(const std::filesystem::path& folder);

// `folder` when it is a game root; otherwise the first of its direct subfolders that is one, EU
// clients first. Fails with the folder's own check failure, never a subfolder's.
[[nodiscard]] Result<GameInfo> resolve_game_folder(const std::filesystem::path& folder);

// Whether the whole path, every folder above the root included, carries a Lesta folder name.
[[nodiscard]] bool path_says_lesta(const std::filesystem::path& path);
// Whether a version.xml or game_info.xml text carries a Lesta marker.
[[nodiscard]] bool text_says_lesta(std::string_view text);

// folder\WorldOfTanks.exe or folder\win64\WorldOfTanks.exe, whichever is an existing file first.
[[nodiscard]] std::optional<std::filesystem::path> find_game_exe(
    const std::filesystem::path& folder);

// The next entry of an open listing that is a folder holding the game's executable; none when
// the listing is exhausted. Entries that cannot be read are skipped.
[[nodiscard]] std::optional<std::filesystem::path> next_exe_subfolder(
    std::filesystem::directory_iterator& listing);

// Whether the path's last component names an EU client folder ("eu", or containing "_eu").
[[nodiscard]] bool is_eu_folder(const std::filesystem::path& path);

}  // namespace murv
