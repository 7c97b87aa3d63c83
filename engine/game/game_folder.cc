/*
 * Finds the game root. A stored path is resolved first, and only when that fails are candidates
 * gathered from the drives' Games folders, the Game Center's files and the Steam libraries. Each
 * candidate is canonicalised and resolved in order, and a root equal to an earlier one is dropped.
 * When several roots remain, pick_game prefers an EU client.
 */
#include "engine/game/game_folder.h"

#include <algorithm>
#include <system_error>

#include "base/file_kind.h"
#include "base/platform/files.h"
#include "base/platform/system.h"
#include "base/text.h"
#include "engine/game/launcher_files.h"
#include "engine/game/steam_libraries.h"

namespace murv {
namespace {

// A name that cannot be read as text never matches.
bool is_game_folder_name(const std::filesystem::path& entry) {
  const std::optional<std::string> name = file_name_text(entry);
  return name && ascii_lower(*name).starts_with("world_of_tanks");
}

void append_games_folder(const std::filesystem::path& games,
                         std::vector<std::filesystem::path>& candidates) {
  std::error_code error;
  // A Games folder that is missing or cannot be listed adds nothing.
  std::filesystem::directory_iterator listing(games, error);
  if (error) {
    return;
  }
  // A failed step ends the listing (the iterator becomes the end).
  for (const std::filesystem::directory_iterator end; listing != end; listing.increment(error)) {
    const std::filesystem::path& entry = listing->path();
    if (is_game_folder_name(entry) && is_existing_folder(entry)) {
      candidates.push_back(entry);
    }
  }
}

// Several clients found: an EU client wins, else the first found.
GameInfo pick_game(std::vector<GameInfo> found) {
  const auto eu =
      std::ranges::find_if(found, [](const GameInfo& game) { return is_eu_folder(game.path); });
  // found is never empty here because find_game_folder checks that first. It is taken by value, so
  // the chosen element can be moved out.
  return std::move(eu != found.end() ? *eu : found.front());
}

}  // namespace

std::vector<std::filesystem::path> drive_games_candidates() {
  std::vector<std::filesystem::path> candidates;
  // Letters for which drive_root gives none are skipped.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (const std::optional<std::filesystem::path> drive = platform::drive_root(letter)) {
      append_games_folder(*drive / "Games", candidates);
    }
  }
  return candidates;
}

std::vector<std::filesystem::path> game_folder_candidates() {
  std::vector<std::filesystem::path> candidates = drive_games_candidates();
  // more is a copy of each list, since initializer_list elements are const, so its paths can be
  // moved rather than copied.
  for (std::vector<std::filesystem::path> more : {game_center_candidates(), steam_candidates()}) {
    candidates.insert(candidates.end(), std::make_move_iterator(more.begin()),
                      std::make_move_iterator(more.end()));
  }
  return candidates;
}

std::vector<GameInfo> resolve_candidates(const std::vector<std::filesystem::path>& candidates) {
  std::vector<GameInfo> found;
  for (const std::filesystem::path& candidate : candidates) {
    // A candidate that cannot be canonicalised is skipped before any check reads it.
    const Result<std::filesystem::path> canonical = platform::final_path(candidate);
    if (!canonical) {
      continue;
    }
    Result<GameInfo> game = resolve_game_folder(*canonical);
    if (!game) {
      continue;
    }
    // The comparison is on the resolved root, so two candidates that lead to the same root keep
    // only the first.
    const bool seen = std::ranges::any_of(
        found, [&](const GameInfo& earlier) { return earlier.path == game->path; });
    if (!seen) {
      found.push_back(std::move(*game));
    }
  }
  return found;
}

Result<GameInfo> find_game_folder(std::optional<std::string> stored) {
  if (stored) {
    // The stored text is checked as given, not canonicalised, so its result keeps that spelling of
    // the path.
    if (Result<GameInfo> game = resolve_game_folder(std::filesystem::path(*stored))) {
      return game;
    }
  }
  std::vector<GameInfo> found = resolve_candidates(game_folder_candidates());
  if (found.empty()) {
    // A stored path that no longer checks still leads to a full search; the text only tells which
    // case failed.
    return fail(std::string(stored ? STORED_FOLDER_GONE_TEXT : GAME_NOT_FOUND_TEXT));
  }
  return pick_game(std::move(found));
}

std::string display_path(const std::filesystem::path& path) {
  return platform::path_display_text(path);
}

}  // namespace murv
