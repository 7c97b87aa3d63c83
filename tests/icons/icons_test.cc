#include "icons/icons.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "tests/support/temp_dir.h"

namespace murv::icons {
namespace {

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

std::uint32_t be32(std::span<const unsigned char> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 |
         std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// The fields of a PNG's header chunk. A decoded image no longer shows them: GdkPixbuf gives every
// PNG as 8-bit samples, whatever the file's bit depth, colour type or interlacing.
struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  int compression = 0;
  int filter = 0;
  int interlace = 0;
};

// The header chunk, which must come first, right after the 8-byte signature.
Result<PngHeader> png_header(std::span<const unsigned char> bytes) {
  constexpr std::size_t FIELDS = 16;  // the signature, the chunk's length and its type
  if (bytes.size() < FIELDS + 13 ||
      std::string_view(reinterpret_cast<const char*>(bytes.data()) + 12, 4) != "IHDR") {
    return fail("the first chunk is not IHDR");
  }
  return PngHeader{be32(bytes, FIELDS), be32(bytes, FIELDS + 4), bytes[FIELDS + 8],
                   bytes[FIELDS + 9],   bytes[FIELDS + 10],      bytes[FIELDS + 11],
                   bytes[FIELDS + 12]};
}

// The types of the file's chunks in order, up to IEND, which must end the file. Only their
// lengths are read: the decoder checks their contents and CRCs.
Result<std::vector<std::string>> chunk_types(std::span<const unsigned char> bytes) {
  std::vector<std::string> types;
  std::size_t at = 8;
  while (types.empty() || types.back() != "IEND") {
    if (bytes.size() < at + 12 || be32(bytes, at) > bytes.size() - at - 12) {
      return fail("the chunk at " + std::to_string(at) + " runs past the end of the file");
    }
    types.emplace_back(reinterpret_cast<const char*>(bytes.data()) + at + 4, 4);
    at += 12 + be32(bytes, at);
  }
  if (at != bytes.size()) {
    return fail("bytes after IEND");
  }
  return types;
}

// A PNG file as the desktop reads it: decoded by GdkPixbuf, with the file's header and chunks.
struct Image {
  PngHeader header;
  std::vector<std::string> chunk_types;
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;  // row by row from the top, 4 bytes a pixel
};

Result<Image> read_png(std::span<const unsigned char> bytes) {
  Image image;
  image.header = MURV_TRY(png_header(bytes));
  image.chunk_types = MURV_TRY(chunk_types(bytes));
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", &error);
  const bool loaded = loader != nullptr &&
                      gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), &error) &&
                      gdk_pixbuf_loader_close(loader, &error);
  GdkPixbuf* pixbuf = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (pixbuf == nullptr) {
    std::string text = error != nullptr ? error->message : "GdkPixbuf gave no image";
    g_clear_error(&error);
    if (loader != nullptr) {
      g_object_unref(loader);
    }
    return fail(text);
  }
  image.width = gdk_pixbuf_get_width(pixbuf);
  image.height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const bool rgba = channels == 4 && gdk_pixbuf_get_has_alpha(pixbuf) &&
                    gdk_pixbuf_get_bits_per_sample(pixbuf) == 8;
  const std::size_t row = std::size_t(image.width) * 4;
  const std::size_t stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
  for (int y = 0; rgba && y < image.height; ++y) {
    image.rgba.insert(image.rgba.end(), pixels + y * stride, pixels + y * stride + row);
  }
  g_object_unref(loader);
  if (!rgba) {
    return fail("GdkPixbuf gave " + std::to_string(channels) + " channels, not 8-bit RGBA");
  }
  return image;
}

Pixel pixel_at(const Image& image, std::uint32_t x, std::uint32_t y) {
  const unsigned char* p = image.rgba.data() + (std::size_t{y} * image.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The pixel that holds the point (x, y) of the mark's 32 × 32 grid.
Pixel grid_pixel(const Image& image, double x, double y) {
  const double scale = image.width / 32.0;
  return pixel_at(image, static_cast<std::uint32_t>(x * scale),
                  static_cast<std::uint32_t>(y * scale));
}

// An 8-bit RGBA file without interlacing, decoded to a square (read_png gives RGBA pixels only).
void expect_rgba_square(const Image& image, std::uint32_t side, const std::string& name) {
  EXPECT_EQ(image.header.width, side) << name;
  EXPECT_EQ(image.header.height, side) << name;
  EXPECT_EQ(image.header.bit_depth, 8) << name;
  EXPECT_EQ(image.header.colour_type, 6) << name;
  EXPECT_EQ(image.header.interlace, 0) << name;
  EXPECT_EQ(image.width, static_cast<int>(side)) << name;
  EXPECT_EQ(image.height, static_cast<int>(side)) << name;
  EXPECT_EQ(image.rgba.size(), std::size_t{side} * side * 4) << name;
}

void expect_transparent_corners(const Image& image, const std::string& name) {
  const auto last = static_cast<std::uint32_t>(image.width - 1);
  for (const auto& [x, y] : {std::pair{0u, 0u}, {last, 0u}, {0u, last}, {last, last}}) {
    EXPECT_EQ(pixel_at(image, x, y).a, 0u) << name << " at " << x << "," << y;
  }
}

TEST(Icons, EverySizeIsAnRgbaPngOfTheBrandMark) {
  for (std::uint32_t side : SIDES) {
    const std::string name = std::to_string(side) + "x" + std::to_string(side) + ".png";
    const auto png = read_png(read_bytes(name));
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
  const auto png = read_png(read_bytes("32x32.png"));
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
    const auto png = read_png(image);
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
  const auto png = read_png(read_bytes("32x32.png"));
  ASSERT_TRUE(png) << png.error();
  EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), png->rgba.begin(), png->rgba.end()));

  const std::vector<unsigned char> ico = read_bytes("icon.ico");
  ASSERT_GE(ico.size(), 22u);
  const std::vector<unsigned char> first(ico.begin() + le32(ico, 18),
                                         ico.begin() + le32(ico, 18) + le32(ico, 14));
  const auto from_ico = read_png(first);
  ASSERT_TRUE(from_ico) << from_ico.error();
  EXPECT_EQ(from_ico->rgba, png->rgba);
}

TEST(Icons, UpdateBadgeIsTheMarkWithAnAmberDotInAWhiteRing) {
  const std::span<const unsigned char> bytes = update_badge_png();
  const auto png = read_png(bytes);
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

}  // namespace
}  // namespace murv::icons
