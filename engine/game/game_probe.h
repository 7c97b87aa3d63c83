#pragma once

#include <string_view>

#include "base/windows_tool_output.h"

namespace murv {

// The image name of the game client's process.
inline constexpr std::string_view GAME_IMAGE_NAME = "WorldOfTanks.exe";

// Whether the game client runs. Any failure of the probe reads as not running. Blocks until the
// probe has finished; keeps no state.
[[nodiscard]] bool is_game_running();

}  // namespace murv
