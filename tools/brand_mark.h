#pragma once

#include <cstdint>
#include <vector>

namespace murv::tools {

// A square image, 8-bit RGBA, row by row from the top, not premultiplied.
struct Raster {
  std::uint32_t side = 0;
  std::vector<unsigned char> rgba;
};

enum class MarkVariant {
  PLAIN,         // the brand mark alone
  UPDATE_BADGE,  // the mark with an amber dot in a white ring over its lower-right bar
};

// Draws the brand mark at `side` × `side` pixels: a dark square with rounded corners and four
// rounded green bars in a pinwheel, the corners outside the square fully transparent.
[[nodiscard]] Raster draw_brand_mark(std::uint32_t side, MarkVariant variant);

}  // namespace murv::tools
