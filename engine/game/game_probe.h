#pragma once

#include <string_view>

#include "base/platform/windows_tool_output.h"
#include "engine/game/game_info.h"

namespace murv {

// Whether the game client runs. Any failure of the probe reads as not running. Blocks until the
// probe has finished; keeps no state.
[[nodiscard]] bool is_game_running();

}  // namespace murv
