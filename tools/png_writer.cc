/*
 * Encodes a square RGBA raster to PNG bytes in memory with libpng, and packs such PNGs into a
 * Windows icon file. encode_png sends libpng's output through append_to_bytes into a local vector.
 * pack_ico writes a 6-byte header and one 16-byte directory entry per image, then the PNG bodies
 * back to back.
 */
#include "tools/png_writer.h"

#include <png.h>

#include <cstdint>
#include <optional>

namespace murv::tools {
namespace {

using Bytes = std::vector<unsigned char>;

// Low byte first, as the icon fields are little-endian: 0x0102 gives 02 01.
void put_u16_le(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

// Writes four bytes from the lowest: 0x00000416 gives 16 04 00 00.
void put_u32_le(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
  }
}

// libpng's write callback; the io pointer is the vector given to png_set_write_fn, so each block
// libpng writes is appended in order.
void append_to_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

}  // namespace

std::optional<std::vector<unsigned char>> encode_png(const Raster& raster) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) {
    return std::nullopt;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return std::nullopt;
  }
  // Rows point into raster.rgba without copying, so rgba must hold at least side*side*4 bytes; for
  // side 16 the stride is 64 and row 3 starts at byte 192.
  const std::size_t stride = std::size_t{raster.side} * 4;
  std::vector<png_bytep> rows(raster.side);
  for (std::uint32_t y = 0; y < raster.side; ++y) {
    rows[y] = const_cast<png_bytep>(raster.rgba.data() + y * stride);
  }
  Bytes out;
  // libpng reports its failures by a long jump back here; everything above outlives it.
  if (setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &out, &append_to_bytes, nullptr);
  png_set_IHDR(png, info, raster.side, raster.side, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  // A buffer larger than the raw image, so that the image data is one IDAT chunk.
  png_set_compression_buffer_size(png, stride * raster.side + stride * raster.side / 8 + 1024);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<unsigned char> pack_ico(const std::vector<IconImage>& images) {
  Bytes out;
  put_u16_le(out, 0);  // reserved
  put_u16_le(out, 1);  // an icon, not a cursor
  put_u16_le(out, static_cast<std::uint16_t>(images.size()));
  // The first body follows the header and all entries: with 3 images it starts at 6 + 48 = 54, and
  // each later offset adds the previous PNG's size.
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (const IconImage& image : images) {
    // Any side of 256 or more is written as 0; 48 stays 48.
    const auto side_byte = static_cast<unsigned char>(image.side >= 256 ? 0 : image.side);
    out.insert(out.end(), {side_byte, side_byte, 0, 0});  // width, height, no palette, reserved
    put_u16_le(out, 1);                                   // colour planes
    put_u16_le(out, 32);                                  // bits a pixel
    put_u32_le(out, static_cast<std::uint32_t>(image.png.size()));
    put_u32_le(out, offset);
    offset += static_cast<std::uint32_t>(image.png.size());
  }
  // Bodies go in the same order as the entries, so the running offsets point at them.
  for (const IconImage& image : images) {
    out.insert(out.end(), image.png.begin(), image.png.end());
  }
  return out;
}

}  // namespace murv::tools
