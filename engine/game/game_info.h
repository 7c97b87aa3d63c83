#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace murv {

// The game's executable: a root holds it directly or in its win64 subfolder, and the running
// client's process has it as its image name.
inline constexpr std::string_view GAME_EXE_NAME = "WorldOfTanks.exe";

// A game folder that passed the root checks.
struct GameInfo {
  // The game root, as it was given to the check (a stored or picked text, the canonical form of a
  // search candidate, or one of their direct subfolders).
  std::filesystem::path path;
  // The client version read from the root's version.xml, such as "1.22.0.1".
  std::string version;
};

}  // namespace murv
