/*
 * Wraps the built-in RGBA pixels as a square image of the icon module's side; the optional is
 * never empty.
 */
#include "config/default_icon.h"

#include "icons/icons.h"

namespace murv::config {

std::optional<RgbaImage> default_window_icon() {
  return RgbaImage{murv::icons::DEFAULT_WINDOW_ICON_SIDE, murv::icons::DEFAULT_WINDOW_ICON_SIDE,
                   murv::icons::default_window_icon_rgba()};
}

}  // namespace murv::config
