#pragma once

#include <string_view>

#include "engine/game/game_info.h"

namespace murv {

// Whether the output of `tasklist /FI "IMAGENAME eq <image>" /NH /FO CSV` lists a process of the
// image: a line that, without its leading white space and with ASCII capitals made small, begins
// with the image name in double quotes (the first field of a CSV line). Bytes that are not valid
// UTF-8 count as U+FFFD. The rule is plain text, so it is built everywhere; the Windows build runs
// the tool and passes its output here.
[[nodiscard]] bool tasklist_lists_image(std::string_view output, std::string_view image_name);

// Whether the game client runs. Any failure of the probe reads as not running. Blocks until the
// probe has finished; keeps no state.
[[nodiscard]] bool is_game_running();

}  // namespace murv
