#pragma once

#include <cstdint>
#include <span>

namespace murv::config {

// An image as rows of 8-bit RGBA pixels from the top, four bytes a pixel.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::span<const unsigned char> rgba;
};

}  // namespace murv::config
