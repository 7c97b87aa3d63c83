#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/brand_mark.h"

namespace murv::tools {

// Encodes the raster as a PNG file with libpng: 8-bit RGBA, not interlaced, with only the IHDR,
// one IDAT and the IEND chunk, at the best compression and with a filter picked per row. None
// when libpng fails.
[[nodiscard]] std::optional<std::vector<unsigned char>> encode_png(const Raster& raster);

// Packs PNG images into a Windows icon file, in the order given; each entry records its PNG's
// side (256 written as 0, as the format wants), 32 bits a pixel, its size and its offset.
struct IconImage {
  std::uint32_t side;
  std::vector<unsigned char> png;
};
[[nodiscard]] std::vector<unsigned char> pack_ico(const std::vector<IconImage>& images);

}  // namespace murv::tools
