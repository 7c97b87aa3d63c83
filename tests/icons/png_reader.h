/*
 * Decodes a PNG byte span into its header, its chunk types in file order and top-down RGBA pixels,
 * or into a failure message. decode_png walks the chunks, checks each length and CRC and gathers
 * the IDAT payloads into one buffer. After IEND it inflates that buffer in one call. It then
 * unfilters row by row straight into the output, with be32 for the big-endian fields and paeth for
 * filter 4. Each failed check returns at once, so a DecodedPng is returned only after every check
 * has passed.
 */
#pragma once

// A small PNG reader for the icon tests, independent of the encoder under test: it checks the
// signature, the chunk order and every CRC, inflates the image data with zlib and undoes all five
// row filters. It reads only what the icons use: 8-bit RGBA without interlacing.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"

namespace murv::test {

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int compression = 0;
  int filter = 0;
  int interlace = 0;
};

struct DecodedPng {
  PngHeader header;
  std::vector<std::string> chunk_types;
  std::vector<unsigned char> rgba;  // row by row from the top, 4 bytes a pixel
};

namespace png_detail {

// Reads four bytes at `at` as a big-endian number, so 00 00 01 00 gives 256; the caller must keep
// at + 3 in range.
inline std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Picks whichever of left a, above b and upper-left c lies nearest to a + b - c, preferring a and
// then b on ties; for a=10, b=20, c=15, p is 15 and c wins with distance 0.
inline unsigned char paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<unsigned char>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

}  // namespace png_detail

[[nodiscard]] inline Result<DecodedPng> decode_png(std::span<const unsigned char> bytes) {
  using png_detail::be32;
  static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin())) {
    return fail("no PNG signature");
  }
  DecodedPng png;
  std::vector<unsigned char> compressed;
  std::size_t at = 8;
  bool ended = false;
  while (!ended) {
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, hence the 12 bytes
    // beyond the data.
    if (at + 12 > bytes.size()) {
      return fail("truncated chunk at " + std::to_string(at));
    }
    const std::uint32_t length = be32(bytes, at);
    // Written as a subtraction so a huge length cannot wrap the sum; the check above keeps the
    // subtraction from underflowing.
    if (length > bytes.size() - at - 12) {
      return fail("chunk longer than the file at " + std::to_string(at));
    }
    const std::string type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
    const std::span<const unsigned char> data = bytes.subspan(at + 8, length);
    // The CRC covers the type and the data, so it starts 4 bytes past the length field.
    const uLong crc = crc32(0L, bytes.data() + at + 4, length + 4);
    if (crc != be32(bytes, at + 8 + length)) {
      return fail("bad CRC in chunk " + type);
    }
    png.chunk_types.push_back(type);
    if (png.chunk_types.size() == 1 && (type != "IHDR" || length != 13)) {
      return fail("the first chunk is not a 13-byte IHDR");
    }
    if (type == "IHDR") {
      png.header = {be32(data, 0), be32(data, 4), data[8], data[9], data[10], data[11], data[12]};
    } else if (type == "IDAT") {
      // Image data may be split over several IDAT chunks, and only their concatenation forms one
      // zlib stream.
      compressed.insert(compressed.end(), data.begin(), data.end());
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (at != bytes.size()) {
    return fail("bytes after IEND");
  }
  const PngHeader& h = png.header;
  if (h.bit_depth != 8 || h.colour_type != 6 || h.interlace != 0) {
    return fail("not 8-bit RGBA without interlacing");
  }

  // Each inflated row is one filter-type byte followed by width * 4 sample bytes, so a
  // 2-pixel-wide image has 9-byte rows; the inflated size must match this exactly.
  const std::size_t stride = std::size_t{h.width} * 4;
  std::vector<unsigned char> raw(h.height * (stride + 1));
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, compressed.data(), compressed.size()) != Z_OK ||
      raw_size != raw.size()) {
    return fail("the image data does not inflate to the image's size");
  }

  png.rgba.assign(h.height * stride, 0);
  for (std::uint32_t y = 0; y < h.height; ++y) {
    const unsigned char type = raw[y * (stride + 1)];
    const unsigned char* in = raw.data() + y * (stride + 1) + 1;
    unsigned char* out = png.rgba.data() + y * stride;
    // Filters build on bytes already unfiltered: a is the same channel one pixel to the left in
    // this output row, b and c come from the output row above, and all three are 0 outside the
    // image.
    const unsigned char* up = y == 0 ? nullptr : out - stride;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 4 ? out[i - 4] : 0;
      const int b = up ? up[i] : 0;
      const int c = up && i >= 4 ? up[i - 4] : 0;
      int predictor = 0;
      switch (type) {
        case 0:
          break;
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          // Integer halving floors, so a=3, b=4 gives 3.
          predictor = (a + b) / 2;
          break;
        case 4:
          predictor = png_detail::paeth(a, b, c);
          break;
        default:
          return fail("unknown row filter " + std::to_string(type));
      }
      // The cast takes the sum modulo 256, as the filters work on bytes.
      out[i] = static_cast<unsigned char>(in[i] + predictor);
    }
  }
  return png;
}

}  // namespace murv::test
