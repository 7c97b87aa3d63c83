/*
 * Lists the Steam folders where World of Tanks may be installed. Roots come from the registry and
 * then from the Program Files folders. steam_library_folders adds each library path that a root's
 * libraryfolders.vdf names, plus X:\SteamLibrary for every drive. steam_candidates keeps each
 * library's steamapps\common\World of Tanks when that folder exists. The VDF text is read line by
 * line and never parsed as a whole.
 */
#include "engine/game/steam_libraries.h"

#include "base/file_kind.h"
#include "base/file_text.h"
#include "base/native_path.h"
#include "base/platform/system.h"
#include "base/platform/windows_path.h"
#include "base/text.h"
#include "engine/game/env_folder.h"

namespace murv {
namespace {

// Calls `visit` with each line of `text`, without its line feed.
template <class Visit>
void for_each_line(std::string_view text, Visit visit) {
  // An empty text gives no line, and a final line feed adds no empty last line: for "a\n", visit
  // sees "a" and the loop ends.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    visit(text.substr(0, end));
    if (end == std::string_view::npos) {
      break;
    }
    text.remove_prefix(end + 1);
  }
}

std::string single_backslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    // Each pair collapses to one. For example, D:\\Games becomes D:\Games, and three backslashes
    // in a row become two.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      ++i;
    }
  }
  return out;
}

void append_vdf_libraries(const std::filesystem::path& root,
                          std::vector<std::filesystem::path>& libraries) {
  // A file that cannot be read adds nothing for this root.
  const std::optional<std::string> vdf =
      read_utf8_file(root / "steamapps" / "libraryfolders.vdf", SMALL_FILE_LIMIT);
  if (!vdf) {
    return;
  }
  for_each_line(*vdf, [&](std::string_view line) {
    if (const std::optional<std::string> value = vdf_path_value(line)) {
      if (std::optional<std::filesystem::path> library = native_path(*value)) {
        libraries.push_back(std::move(*library));
      }
    }
  });
}

}  // namespace

std::optional<std::string> vdf_path_value(std::string_view line) {
  std::vector<std::string_view> pieces;
  // For the line "path"  "D:\\Lib" the pieces are path and D:\\Lib, and the blank runs between the
  // quotes are dropped. On the last piece quote is npos, and substr clamps the count to the rest
  // of the line.
  for (std::size_t start = 0;;) {
    const std::size_t quote = line.find('"', start);
    const std::string_view piece = line.substr(start, quote - start);
    if (!trim_unicode(piece).empty()) {
      pieces.push_back(piece);
    }
    if (quote == std::string_view::npos) {
      break;
    }
    start = quote + 1;
  }
  // A line with any other key, such as "label", or with a key and no value, gives none.
  if (pieces.size() < 2 || !ascii_iequals(pieces[0], "path")) {
    return std::nullopt;
  }
  std::string value = single_backslashes(pieces[1]);
  if (value.empty()) {
    return std::nullopt;
  }
  return value;
}

std::vector<std::filesystem::path> steam_roots() {
  std::vector<std::filesystem::path> roots = platform::steam_registry_roots();
  // The registry roots come first. Program Files roots are added even when they repeat a registry
  // root, so duplicates stay.
  for (const char* variable : {"ProgramFiles(x86)", "ProgramFiles"}) {
    if (std::optional<std::filesystem::path> program_files = env_folder(variable)) {
      roots.push_back(*program_files / "Steam");
    }
  }
  return roots;
}

std::vector<std::filesystem::path> steam_library_folders(
    const std::vector<std::filesystem::path>& roots) {
  // The roots are libraries themselves and stay first.
  std::vector<std::filesystem::path> libraries = roots;
  for (const std::filesystem::path& root : roots) {
    append_vdf_libraries(root, libraries);
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (std::optional<std::filesystem::path> drive = platform::drive_root(letter)) {
      // These are appended without checking that they exist; steam_candidates checks the game
      // folder instead.
      libraries.push_back(*drive / "SteamLibrary");
    }
  }
  return libraries;
}

std::vector<std::filesystem::path> steam_candidates() {
  std::vector<std::filesystem::path> candidates;
  for (const std::filesystem::path& library : steam_library_folders(steam_roots())) {
    std::filesystem::path game = library / "steamapps" / "common" / "World of Tanks";
    if (is_existing_folder(game)) {
      candidates.push_back(std::move(game));
    }
  }
  return candidates;
}

}  // namespace murv
