#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The Wargaming.net Game Center's own files (.xml and .json below its data folders) name the
// folders of the clients that it installed. They are scanned for Windows drive paths as text,
// never parsed.
namespace murv {

// The largest launcher file that is read; bigger ones are skipped unread.
inline constexpr std::uintmax_t MAX_LAUNCHER_FILE_SIZE = 512000;
// Files directly in a root and in its subfolders down to this depth below it are read.
inline constexpr unsigned MAX_LAUNCHER_DEPTH = 3;

// The drive paths in a text that may name a game folder, in the order found: each run that starts
// with "X:\" and continues over ASCII letters and digits, blanks and "-._/\", with its trailing
// separators and blanks cut off, kept when it contains "world_of_tanks" (ASCII case ignored), and
// with every "/" turned into "\". Escapes are not undone: a JSON text's doubled backslashes stay,
// and read as one separator later.
[[nodiscard]] std::vector<std::string> scan_drive_paths(std::string_view text);

// Reads the launcher files below `folder` (at most MAX_LAUNCHER_DEPTH levels down, `depth` being
// the level of `folder` itself) and appends the game folders that they name to `candidates`:
// each drive path that is an existing folder, else its parent when that is one. Everything that
// cannot be listed or read is skipped.
void scan_launcher_files(const std::filesystem::path& folder, unsigned depth,
                         std::vector<std::filesystem::path>& candidates);

// The candidates that the Game Center's files name, below %ProgramData% then %APPDATA%, each
// joined with Wargaming.net\GameCenter.
[[nodiscard]] std::vector<std::filesystem::path> game_center_candidates();

}  // namespace murv
