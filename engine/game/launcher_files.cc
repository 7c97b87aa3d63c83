#include "engine/game/launcher_files.h"

#include <optional>
#include <system_error>

#include "base/file_kind.h"
#include "base/file_text.h"
#include "base/native_path.h"
#include "base/platform/windows_path.h"
#include "base/text.h"
#include "engine/game/env_folder.h"

namespace murv {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_drive_path_char(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '.' ||
         c == '/' || c == '\\' || c == '_';
}

// Whether a drive path starts at `at`: a letter, ":", "\" and at least one more character.
bool drive_path_starts_at(std::string_view text, std::size_t at) {
  return at + 3 < text.size() && is_ascii_letter(text[at]) && text[at + 1] == ':' &&
         text[at + 2] == '\\';
}

std::string_view cut_trailing_separators(std::string_view run) {
  while (!run.empty() && (run.back() == '\\' || run.back() == '/' || run.back() == ' ')) {
    run.remove_suffix(1);
  }
  return run;
}

// The launcher file's text when its name, size and encoding make it one to read.
std::optional<std::string> read_launcher_file(const std::filesystem::path& file) {
  const std::optional<std::string> name = file_name_text(file);
  if (!name) {
    return std::nullopt;
  }
  const std::string lowered = ascii_lower(*name);
  if (!lowered.ends_with(".xml") && !lowered.ends_with(".json")) {
    return std::nullopt;
  }
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size < 1 || size > MAX_LAUNCHER_FILE_SIZE) {
    return std::nullopt;
  }
  return read_utf8_file(file, MAX_LAUNCHER_FILE_SIZE);
}

// The folder that a drive path names: the path itself when it is a folder (the game root), else
// its parent when that is one (the path named a file in the root, such as the executable).
std::optional<std::filesystem::path> named_folder(std::string_view drive_path) {
  const std::optional<std::filesystem::path> path = native_path(drive_path);
  if (!path) {
    return std::nullopt;
  }
  if (is_existing_folder(*path)) {
    return path;
  }
  if (path->has_relative_path() && is_existing_folder(path->parent_path())) {
    return path->parent_path();
  }
  return std::nullopt;
}

void scan_launcher_file(const std::filesystem::path& file,
                        std::vector<std::filesystem::path>& candidates) {
  const std::optional<std::string> text = read_launcher_file(file);
  if (!text) {
    return;
  }
  for (const std::string& drive_path : scan_drive_paths(*text)) {
    if (std::optional<std::filesystem::path> folder = named_folder(drive_path)) {
      candidates.push_back(std::move(*folder));
    }
  }
}

}  // namespace

std::vector<std::string> scan_drive_paths(std::string_view text) {
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!drive_path_starts_at(text, at)) {
      ++at;
      continue;
    }
    std::size_t end = at + 3;
    while (end < text.size() && is_drive_path_char(text[end])) {
      ++end;
    }
    const std::string_view run = cut_trailing_separators(text.substr(at, end - at));
    if (ascii_lower(run).find("world_of_tanks") != std::string::npos) {
      found.push_back(with_backslashes(run));
    }
    at = end;
  }
  return found;
}

void scan_launcher_files(const std::filesystem::path& folder, unsigned depth,
                         std::vector<std::filesystem::path>& candidates) {
  if (depth > MAX_LAUNCHER_DEPTH || !is_existing_folder(folder)) {
    return;
  }
  std::error_code error;
  std::filesystem::directory_iterator listing(folder, error);
  if (error) {
    return;
  }
  // A failed step ends the listing (the iterator becomes the end).
  for (const std::filesystem::directory_iterator end; listing != end; listing.increment(error)) {
    const std::filesystem::path entry = listing->path();
    if (is_existing_folder(entry)) {
      scan_launcher_files(entry, depth + 1, candidates);
    } else {
      scan_launcher_file(entry, candidates);
    }
  }
}

std::vector<std::filesystem::path> game_center_candidates() {
  std::vector<std::filesystem::path> candidates;
  for (const char* variable : {"ProgramData", "APPDATA"}) {
    if (const std::optional<std::filesystem::path> root = env_folder(variable)) {
      scan_launcher_files(*root / "Wargaming.net" / "GameCenter", 0, candidates);
    }
  }
  return candidates;
}

}  // namespace murv
