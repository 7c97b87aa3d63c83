#include "tools/png_writer.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <span>

namespace murv::tools {
namespace {

using Bytes = std::vector<unsigned char>;

void put_u32_be(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
  }
}

void put_u16_le(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void put_u32_le(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
  }
}

void put_chunk(Bytes& out, const char (&type)[5], const Bytes& data) {
  put_u32_be(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
  put_u32_be(out, static_cast<std::uint32_t>(crc));
}

unsigned char paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) {
    return static_cast<unsigned char>(a);
  }
  return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Applies PNG filter `type` (0 to 4) to one row, given the row above (all zeros for the first).
Bytes filter_row(int type, std::span<const unsigned char> row, std::span<const unsigned char> up) {
  constexpr std::size_t bpp = 4;
  Bytes out(row.size());
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0;
    const int b = up[i];
    const int c = i >= bpp ? up[i - bpp] : 0;
    int predictor = 0;
    switch (type) {
      case 1:
        predictor = a;
        break;
      case 2:
        predictor = b;
        break;
      case 3:
        predictor = (a + b) / 2;
        break;
      case 4:
        predictor = paeth(a, b, c);
        break;
      default:
        break;
    }
    out[i] = static_cast<unsigned char>(row[i] - predictor);
  }
  return out;
}

// The usual heuristic for picking a filter per row: the smallest sum of the bytes taken as
// signed values.
std::uint64_t cost(const Bytes& filtered) {
  std::uint64_t sum = 0;
  for (unsigned char v : filtered) {
    sum += v < 128 ? v : 256 - v;
  }
  return sum;
}

// The filtered image data: each row prefixed with its filter type. `fixed_type` 0 to 4 uses that
// filter on every row; -1 picks one per row by cost.
Bytes filtered_image(const Raster& raster, int fixed_type) {
  const std::size_t stride = std::size_t{raster.side} * 4;
  const Bytes zeros(stride, 0);
  Bytes out;
  for (std::uint32_t y = 0; y < raster.side; ++y) {
    const std::span<const unsigned char> row(raster.rgba.data() + y * stride, stride);
    const std::span<const unsigned char> above =
        y == 0 ? std::span<const unsigned char>(zeros)
               : std::span<const unsigned char>(raster.rgba.data() + (y - 1) * stride, stride);
    int best_type = fixed_type;
    Bytes best;
    if (fixed_type >= 0) {
      best = filter_row(fixed_type, row, above);
    } else {
      std::uint64_t best_cost = std::numeric_limits<std::uint64_t>::max();
      for (int type = 0; type <= 4; ++type) {
        Bytes candidate = filter_row(type, row, above);
        const std::uint64_t c = cost(candidate);
        if (c < best_cost) {
          best_cost = c;
          best_type = type;
          best = std::move(candidate);
        }
      }
    }
    out.push_back(static_cast<unsigned char>(best_type));
    out.insert(out.end(), best.begin(), best.end());
  }
  return out;
}

// The zlib stream of `input`, or none when zlib fails (it can only run out of memory here).
std::optional<Bytes> deflate_bytes(const Bytes& input, int strategy) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15, 9, strategy) != Z_OK) {
    return std::nullopt;
  }
  Bytes out(deflateBound(&stream, static_cast<uLong>(input.size())));
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const std::size_t written = stream.total_out;
  deflateEnd(&stream);
  if (result != Z_STREAM_END) {
    return std::nullopt;
  }
  out.resize(written);
  return out;
}

}  // namespace

std::optional<std::vector<unsigned char>> encode_png(const Raster& raster) {
  Bytes best_idat;
  for (int filter = -1; filter <= 4; ++filter) {
    const Bytes image = filtered_image(raster, filter);
    for (int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
      std::optional<Bytes> idat = deflate_bytes(image, strategy);
      if (!idat) {
        return std::nullopt;
      }
      if (best_idat.empty() || idat->size() < best_idat.size()) {
        best_idat = std::move(*idat);
      }
    }
  }

  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  put_u32_be(header, raster.side);
  put_u32_be(header, raster.side);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive, no interlace
  put_chunk(out, "IHDR", header);
  put_chunk(out, "IDAT", best_idat);
  put_chunk(out, "IEND", {});
  return out;
}

std::vector<unsigned char> pack_ico(const std::vector<IconImage>& images) {
  Bytes out;
  put_u16_le(out, 0);  // reserved
  put_u16_le(out, 1);  // an icon, not a cursor
  put_u16_le(out, static_cast<std::uint16_t>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    const auto side_byte = static_cast<unsigned char>(image.side >= 256 ? 0 : image.side);
    out.insert(out.end(), {side_byte, side_byte, 0, 0});  // width, height, no palette, reserved
    put_u16_le(out, 1);                                   // colour planes
    put_u16_le(out, 32);                                  // bits a pixel
    put_u32_le(out, static_cast<std::uint32_t>(image.png.size()));
    put_u32_le(out, offset);
    offset += static_cast<std::uint32_t>(image.png.size());
  }
  for (const IconImage& image : images) {
    out.insert(out.end(), image.png.begin(), image.png.end());
  }
  return out;
}

}  // namespace murv::tools
