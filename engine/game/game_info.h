#pragma once

#include <filesystem>
#include <string>

namespace murv {

// A game folder that passed the root checks.
struct GameInfo {
  // The game root, as it was given to the check (a stored or picked text, the canonical form of a
  // search candidate, or one of their direct subfolders).
  std::filesystem::path path;
  // The client version read from the root's version.xml, such as "1.22.0.1".
  std::string version;
};

}  // namespace murv
