/*
 * Hands out the build's embedded bytes of the window icon (raw RGBA) and the update badge (PNG) as
 * spans, returning the extern spans themselves.
 */
#include "icons/icons.h"

namespace murv::embedded {
extern const std::span<const unsigned char> icons_default_window_icon_rgba;
extern const std::span<const unsigned char> icons_update_badge_png;
}  // namespace murv::embedded

namespace murv::icons {

std::span<const unsigned char> default_window_icon_rgba() {
  return murv::embedded::icons_default_window_icon_rgba;
}

std::span<const unsigned char> update_badge_png() {
  return murv::embedded::icons_update_badge_png;
}

}  // namespace murv::icons
