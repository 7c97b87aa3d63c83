#pragma once

#include <optional>

#include "config/rgba_image.h"

namespace murv::config {

// The 32 × 32 brand mark that the window and the tray show, decoded from the executable's icon;
// none in a build without the application's icons.
[[nodiscard]] std::optional<RgbaImage> default_window_icon();

}  // namespace murv::config
