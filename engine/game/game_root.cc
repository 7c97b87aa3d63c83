#include "engine/game/game_root.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "base/file_kind.h"
#include "base/file_text.h"
#include "base/text.h"
#include "engine/game/version_text.h"

namespace murv {
namespace {

constexpr std::array<std::string_view, 3> LESTA_PATH_MARKERS = {"mir_tankov", "world_of_tanks_ru",
                                                                "lesta"};
// "мир танков" stays as written: only ASCII letters are folded, so Cyrillic capitals do not match.
constexpr std::array<std::string_view, 3> LESTA_TEXT_MARKERS = {"lesta", "мир танков",
                                                                "<id>mt</id>"};

bool contains_any(std::string_view lowered, std::span<const std::string_view> markers) {
  return std::ranges::any_of(markers, [&](std::string_view marker) {
    return lowered.find(marker) != std::string_view::npos;
  });
}

}  // namespace

bool path_says_lesta(const std::filesystem::path& path) {
  return contains_any(ascii_lower(path_text(path)), LESTA_PATH_MARKERS);
}

bool text_says_lesta(std::string_view text) {
  return contains_any(ascii_lower(text), LESTA_TEXT_MARKERS);
}

std::optional<std::filesystem::path> find_game_exe(const std::filesystem::path& folder) {
  for (std::filesystem::path exe : {folder / GAME_EXE_NAME, folder / "win64" / GAME_EXE_NAME}) {
    if (is_existing_file(exe)) {
      return exe;
    }
  }
  return std::nullopt;
}

bool is_eu_folder(const std::filesystem::path& path) {
  // A trailing separator leaves an empty last element here, while Windows paths end at the
  // folder's own name; the folder is the same either way.
  const std::optional<std::string> name =
      file_name_text(path.has_filename() ? path : path.parent_path());
  if (!name) {
    return false;
  }
  const std::string lowered = ascii_lower(*name);
  return lowered == "eu" || lowered.find("_eu") != std::string::npos;
}

Result<GameInfo> check_game_root(const std::filesystem::path& folder) {
  if (path_says_lesta(folder)) {
    return fail(std::string(LESTA_CLIENT_TEXT));
  }
  if (!is_existing_folder(folder)) {
    return fail(std::string(NOT_A_FOLDER_TEXT));
  }
  if (!find_game_exe(folder)) {
    return fail(std::string(NO_GAME_EXE_TEXT));
  }
  const std::optional<std::string> version_xml = read_utf8_file(folder / "version.xml");
  if (!version_xml) {
    return fail(std::string(NO_VERSION_XML_TEXT));
  }
  if (text_says_lesta(*version_xml)) {
    return fail(std::string(LESTA_CLIENT_TEXT));
  }
  // A missing or unreadable game_info.xml says nothing either way.
  if (const std::optional<std::string> game_info = read_utf8_file(folder / "game_info.xml");
      game_info && text_says_lesta(*game_info)) {
    return fail(std::string(LESTA_CLIENT_TEXT));
  }
  std::optional<std::string> version = version_from_xml(*version_xml);
  if (!version) {
    return fail(std::string(NO_VERSION_NUMBER_TEXT));
  }
  return GameInfo{folder, std::move(*version)};
}

std::optional<std::filesystem::path> next_exe_subfolder(
    std::filesystem::directory_iterator& listing) {
  const std::filesystem::directory_iterator end;
  std::error_code error;
  // A failed step ends the listing (the iterator becomes the end), so the loop always finishes.
  for (; listing != end; listing.increment(error)) {
    std::filesystem::path entry = listing->path();
    if (is_existing_folder(entry) && find_game_exe(entry)) {
      listing.increment(error);
      return entry;
    }
  }
  return std::nullopt;
}

Result<GameInfo> resolve_game_folder(const std::filesystem::path& folder) {
  Result<GameInfo> root = check_game_root(folder);
  if (root) {
    return root;
  }
  // A Lesta folder stays refused, and a folder with its own executable is a root whose check
  // failed for a reason the user must see, so neither is searched below.
  if (path_says_lesta(folder) || find_game_exe(folder)) {
    return root;
  }
  std::error_code error;
  std::filesystem::directory_iterator listing(folder, error);
  if (error) {
    return root;
  }
  std::vector<std::filesystem::path> subfolders;
  while (std::optional<std::filesystem::path> subfolder = next_exe_subfolder(listing)) {
    subfolders.push_back(std::move(*subfolder));
  }
  std::ranges::stable_partition(subfolders, is_eu_folder);
  for (const std::filesystem::path& subfolder : subfolders) {
    if (Result<GameInfo> game = check_game_root(subfolder)) {
      return game;
    }
  }
  return root;
}

}  // namespace murv
