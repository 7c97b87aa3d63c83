#include "icons/icons.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/icons/png_reader.h"
#include "tests/support/temp_dir.h"

namespace murv::icons {
namespace {

using murv::test::decode_png;
using murv::test::DecodedPng;

constexpr std::uint32_t SIDES[] = {16, 24, 32, 48, 64, 128, 256};

std::filesystem::path icons_dir() {
  const char* binary_dir = std::getenv("MURV_TEST_BINARY_DIR");
  EXPECT_NE(binary_dir, nullptr) << "MURV_TEST_BINARY_DIR is not set";
  return std::filesystem::path(binary_dir ? binary_dir : ".") / "icons";
}

std::vector<unsigned char> read_bytes(const std::string& name) {
  const std::string text = murv::test::read_all(icons_dir() / name);
  return {text.begin(), text.end()};
}

struct Pixel {
  unsigned r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Pixel pixel_at(const DecodedPng& png, std::uint32_t x, std::uint32_t y) {
  const unsigned char* p = png.rgba.data() + (std::size_t{y} * png.header.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The pixel that holds the point (x, y) of the mark's 32 × 32 grid.
Pixel grid_pixel(const DecodedPng& png, double x, double y) {
  const double scale = png.header.width / 32.0;
  return pixel_at(png, static_cast<std::uint32_t>(x * scale),
                  static_cast<std::uint32_t>(y * scale));
}

void expect_rgba_square(const DecodedPng& png, std::uint32_t side, const std::string& name) {
  EXPECT_EQ(png.header.width, side) << name;
  EXPECT_EQ(png.header.height, side) << name;
  EXPECT_EQ(png.header.bit_depth, 8) << name;
  EXPECT_EQ(png.header.colour_type, 6) << name;
  EXPECT_EQ(png.header.interlace, 0) << name;
  EXPECT_EQ(png.rgba.size(), std::size_t{side} * side * 4) << name;
}

void expect_transparent_corners(const DecodedPng& png, const std::string& name) {
  const std::uint32_t last = png.header.width - 1;
  for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}}) {
    EXPECT_EQ(pixel_at(png, x, y).a, 0u) << name << " at " << x << "," << y;
  }
}

TEST(Icons, EverySizeIsAnRgbaPngOfTheBrandMark) {
  for (std::uint32_t side : SIDES) {
    const std::string name = std::to_string(side) + "x" + std::to_string(side) + ".png";
    const auto png = decode_png(read_bytes(name));
    ASSERT_TRUE(png) << name << ": " << png.error();
    expect_rgba_square(*png, side, name);
    EXPECT_EQ(png->header.compression, 0) << name;
    EXPECT_EQ(png->header.filter, 0) << name;
    expect_transparent_corners(*png, name);
    // The dark tile, the solid upper-left bar and the solid lower-right bar, away from any edge.
    EXPECT_EQ(grid_pixel(*png, 16, 16), (Pixel{0x0c, 0x10, 0x17, 255})) << name;
    EXPECT_EQ(grid_pixel(*png, 7, 9.5), (Pixel{0x67, 0xad, 0x45, 255})) << name;
    EXPECT_EQ(grid_pixel(*png, 22.5, 22.5), (Pixel{0x5c, 0x9e, 0x3f, 255})) << name;
    // The gradient bars run from #6fbc49 on the left to #5cd43a on the right.
    const Pixel left = grid_pixel(*png, 19.5, 9.5);
    const Pixel right = grid_pixel(*png, 25.5, 9.5);
    EXPECT_GT(left.r, right.r) << name;
    EXPECT_LT(left.g, right.g) << name;
    EXPECT_EQ(left.a, 255u) << name;
    EXPECT_EQ(right.a, 255u) << name;
  }
}

TEST(Icons, EdgesAreSmoothedNotStepped) {
  // The tile's rounded corner crosses pixels of the 32-pixel icon part way, so some of its pixels
  // are neither transparent nor opaque.
  const auto png = decode_png(read_bytes("32x32.png"));
  ASSERT_TRUE(png) << png.error();
  int partial = 0;
  for (std::uint32_t y = 0; y < 7; ++y) {
    for (std::uint32_t x = 0; x < 7; ++x) {
      const unsigned alpha = pixel_at(*png, x, y).a;
      partial += alpha > 0 && alpha < 255;
    }
  }
  EXPECT_GE(partial, 4);
}

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t le16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

TEST(Icons, IconFileHoldsSixPngImagesInItsOrder) {
  const std::vector<unsigned char> ico = read_bytes("icon.ico");
  ASSERT_GE(ico.size(), 6u);
  EXPECT_EQ(le16(ico, 0), 0);
  EXPECT_EQ(le16(ico, 2), 1);
  ASSERT_EQ(le16(ico, 4), 6);
  ASSERT_GE(ico.size(), 6u + 6 * 16);

  constexpr std::uint32_t ORDER[] = {32, 16, 24, 48, 64, 256};
  std::size_t expected_offset = 6 + 6 * 16;
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t entry = 6 + 16 * i;
    const std::uint32_t side = ORDER[i];
    const std::string name = "image " + std::to_string(i) + " (" + std::to_string(side) + ")";
    EXPECT_EQ(ico[entry], side == 256 ? 0 : side) << name;
    EXPECT_EQ(ico[entry + 1], side == 256 ? 0 : side) << name;
    EXPECT_EQ(ico[entry + 2], 0) << name;
    EXPECT_EQ(ico[entry + 3], 0) << name;
    EXPECT_EQ(le16(ico, entry + 4), 1) << name;
    EXPECT_EQ(le16(ico, entry + 6), 32) << name;
    const std::uint32_t size = le32(ico, entry + 8);
    const std::uint32_t offset = le32(ico, entry + 12);
    EXPECT_EQ(offset, expected_offset) << name;
    ASSERT_LE(std::size_t{offset} + size, ico.size()) << name;
    expected_offset = offset + size;

    const std::vector<unsigned char> image(ico.begin() + offset, ico.begin() + offset + size);
    const auto png = decode_png(image);
    ASSERT_TRUE(png) << name << ": " << png.error();
    expect_rgba_square(*png, side, name);
    EXPECT_EQ(image, read_bytes(std::to_string(side) + "x" + std::to_string(side) + ".png"))
        << name;
  }
  EXPECT_EQ(expected_offset, ico.size());
}

TEST(Icons, DefaultWindowIconIsTheDecoded32PixelImage) {
  const std::span<const unsigned char> rgba = default_window_icon_rgba();
  ASSERT_EQ(rgba.size(), 4096u);
  ASSERT_EQ(DEFAULT_WINDOW_ICON_BYTES, 4096u);
  const auto png = decode_png(read_bytes("32x32.png"));
  ASSERT_TRUE(png) << png.error();
  EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), png->rgba.begin(), png->rgba.end()));

  const std::vector<unsigned char> ico = read_bytes("icon.ico");
  ASSERT_GE(ico.size(), 22u);
  const std::vector<unsigned char> first(ico.begin() + le32(ico, 18),
                                         ico.begin() + le32(ico, 18) + le32(ico, 14));
  const auto from_ico = decode_png(first);
  ASSERT_TRUE(from_ico) << from_ico.error();
  EXPECT_EQ(from_ico->rgba, png->rgba);
}

TEST(Icons, UpdateBadgeIsTheMarkWithAnAmberDotInAWhiteRing) {
  const std::span<const unsigned char> bytes = update_badge_png();
  const auto png = decode_png(bytes);
  ASSERT_TRUE(png) << png.error();
  expect_rgba_square(*png, 32, "badge");
  EXPECT_EQ(png->chunk_types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  expect_transparent_corners(*png, "badge");
  EXPECT_EQ(pixel_at(*png, 24, 24), (Pixel{0xf5, 0xba, 0x42, 255}));
  // The ring, straight above and left of the dot.
  for (const auto& [x, y] : {std::pair{24u, 17u}, {17u, 24u}}) {
    const Pixel ring = pixel_at(*png, x, y);
    EXPECT_GE(ring.r, 200u) << x << "," << y;
    EXPECT_GE(ring.g, 200u) << x << "," << y;
    EXPECT_GE(ring.b, 200u) << x << "," << y;
  }
  // The lower-right bar is covered: no pixel of its area keeps the bar's green.
  for (std::uint32_t y = 18; y < 27; ++y) {
    for (std::uint32_t x = 21; x < 24; ++x) {
      EXPECT_NE(pixel_at(*png, x, y), (Pixel{0x5c, 0x9e, 0x3f, 255})) << x << "," << y;
    }
  }
  // The rest of the mark is unchanged.
  EXPECT_EQ(pixel_at(*png, 7, 9), (Pixel{0x67, 0xad, 0x45, 255}));
  EXPECT_EQ(pixel_at(*png, 16, 16), (Pixel{0x0c, 0x10, 0x17, 255}));
}

// The shell decodes the badge with GdkPixbuf and the desktop installs the PNGs for icon themes:
// a standard decoder must read every image to the same pixels as the reader above.
TEST(Icons, GdkPixbufReadsEveryImageToTheSamePixels) {
  std::vector<std::pair<std::string, std::vector<unsigned char>>> images;
  for (std::uint32_t side : SIDES) {
    const std::string name = std::to_string(side) + "x" + std::to_string(side) + ".png";
    images.emplace_back(name, read_bytes(name));
  }
  const std::span<const unsigned char> badge = update_badge_png();
  images.emplace_back("badge", std::vector<unsigned char>(badge.begin(), badge.end()));

  for (const auto& [name, bytes] : images) {
    const auto ours = decode_png(bytes);
    ASSERT_TRUE(ours) << name << ": " << ours.error();
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    ASSERT_NE(loader, nullptr);
    GError* error = nullptr;
    const bool loaded = gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
                        gdk_pixbuf_loader_close(loader, &error);
    EXPECT_TRUE(loaded) << name << ": " << (error ? error->message : "");
    g_clear_error(&error);
    GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf != nullptr) {
      const auto width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
      EXPECT_EQ(width, ours->header.width) << name;
      EXPECT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 4) << name;
      EXPECT_TRUE(gdk_pixbuf_get_has_alpha(pixbuf)) << name;
      const int rowstride = gdk_pixbuf_get_rowstride(pixbuf);
      const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
      bool same = width == ours->header.width;
      for (std::uint32_t y = 0; same && y < width; ++y) {
        same = std::equal(pixels + std::size_t(y) * rowstride,
                          pixels + std::size_t(y) * rowstride + width * 4,
                          ours->rgba.begin() + std::size_t(y) * width * 4);
      }
      EXPECT_TRUE(same) << name;
    }
    g_object_unref(loader);
  }
}

}  // namespace
}  // namespace murv::icons
