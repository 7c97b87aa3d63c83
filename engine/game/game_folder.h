#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "engine/game/game_info.h"
#include "engine/game/game_root.h"
#include "engine/game/game_texts.h"

// Finding the game folder on the user's PC: the stored folder when it still checks, else a search
// of the drives' Games folders, the Game Center's files and the Steam libraries.
namespace murv {

// The stored game path (any text, even an empty one) resolved as it stands when it still checks;
// otherwise the best game root that the search finds. Fails with GAME_NOT_FOUND_TEXT when nothing
// is found, STORED_FOLDER_GONE_TEXT when a stored path was given.
[[nodiscard]] Result<GameInfo> find_game_folder(std::optional<std::string> stored);

// The game folders on the drives: every folder X:\Games\world_of_tanks* (ASCII case ignored), for
// the drives A to Z in turn, in listing order.
[[nodiscard]] std::vector<std::filesystem::path> drive_games_candidates();

// Every search candidate in order: the drives' Games folders, then the Game Center's files, then
// the Steam libraries. Duplicates stay.
[[nodiscard]] std::vector<std::filesystem::path> game_folder_candidates();

// The game roots that the candidates resolve to, in candidate order, each canonicalised first; a
// root equal to an earlier one is dropped, and so is every candidate that fails.
[[nodiscard]] std::vector<GameInfo> resolve_candidates(
    const std::vector<std::filesystem::path>& candidates);

// The text under which a game folder is shown and stored as the game path.
[[nodiscard]] std::string display_path(const std::filesystem::path& path);

}  // namespace murv
