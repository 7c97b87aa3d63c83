#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace murv::icons {

// The side of the default window icon, in pixels.
inline constexpr std::uint32_t DEFAULT_WINDOW_ICON_SIDE = 32;
inline constexpr std::size_t DEFAULT_WINDOW_ICON_BYTES =
    std::size_t{DEFAULT_WINDOW_ICON_SIDE} * DEFAULT_WINDOW_ICON_SIDE * 4;

// The window's and the application's default icon: the 32 × 32 brand mark, 8-bit RGBA (not
// premultiplied), row by row from the top; 4,096 bytes, the pixels of icons/32x32.png and of the
// 32-pixel image of icon.ico.
[[nodiscard]] std::span<const unsigned char> default_window_icon_rgba();

// The tray's update badge: a 32 × 32 PNG (8-bit RGBA, not interlaced), the brand mark with an
// amber dot in a white ring over its lower-right bar.
[[nodiscard]] std::span<const unsigned char> update_badge_png();

}  // namespace murv::icons
