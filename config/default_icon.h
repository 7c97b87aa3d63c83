#pragma once

#include <optional>

#include "config/rgba_image.h"

namespace murv::config {

// The 32 × 32 brand mark that the window and the tray show: the pixels of the 32-pixel image of
// the executable's icon. Optional for the framework, which works without a window icon.
[[nodiscard]] std::optional<RgbaImage> default_window_icon();

}  // namespace murv::config
