#include "tools/brand_mark.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace murv::tools {
namespace {

// The mark is laid out on a 32 × 32 grid, the same grid as the page's favicon.svg.
constexpr double GRID = 32.0;

// Each pixel is the average of SAMPLES × SAMPLES point samples, which is what smooths the
// rounded edges; 16 × 16 keeps even the 16-pixel icon free of visible steps.
constexpr int SAMPLES = 16;

struct Colour {
  double r, g, b;
};

constexpr Colour rgb(std::uint32_t hex) {
  return {static_cast<double>((hex >> 16) & 0xFF), static_cast<double>((hex >> 8) & 0xFF),
          static_cast<double>(hex & 0xFF)};
}

Colour mix(Colour from, Colour to, double t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t};
}

struct RoundedRect {
  double x, y, width, height, radius;

  bool contains(double px, double py) const {
    if (px < x || py < y || px > x + width || py > y + height) {
      return false;
    }
    const double dx = std::max({x + radius - px, 0.0, px - (x + width - radius)});
    const double dy = std::max({y + radius - py, 0.0, py - (y + height - radius)});
    return dx * dx + dy * dy <= radius * radius;
  }
};

// A bar's fill: one colour, or a horizontal gradient across the bar's own width (what an SVG
// linear gradient with its default bounding-box units does).
struct Bar {
  RoundedRect shape;
  Colour from;
  Colour to;

  Colour colour_at(double px) const {
    const double t = std::clamp((px - shape.x) / shape.width, 0.0, 1.0);
    return mix(from, to, t);
  }
};

constexpr RoundedRect TILE{0, 0, 32, 32, 7};
constexpr Colour TILE_COLOUR = rgb(0x0c1017);
constexpr Colour GRADIENT_FROM = rgb(0x6fbc49);
constexpr Colour GRADIENT_TO = rgb(0x5cd43a);

constexpr Bar BARS[] = {
    {{5, 5, 4, 9, 2}, rgb(0x67ad45), rgb(0x67ad45)},
    {{18, 7.5, 9, 4, 2}, GRADIENT_FROM, GRADIENT_TO},
    {{5, 19.5, 9, 4, 2}, GRADIENT_FROM, GRADIENT_TO},
    {{20.5, 18, 4, 9, 2}, rgb(0x5c9e3f), rgb(0x5c9e3f)},
};

// The update badge: a white ring 14 units across with an amber dot inside, centred so that it
// covers the lower-right bar whole.
constexpr double BADGE_X = 24.0;
constexpr double BADGE_Y = 24.0;
constexpr double RING_RADIUS = 7.0;
constexpr double DOT_RADIUS = 5.0;
constexpr Colour RING_COLOUR = rgb(0xffffff);
constexpr Colour DOT_COLOUR = rgb(0xf5ba42);

// The colour of the mark at one point of the grid, or none where the point is transparent.
bool sample(double x, double y, MarkVariant variant, Colour& out) {
  if (variant == MarkVariant::UPDATE_BADGE) {
    const double d2 = (x - BADGE_X) * (x - BADGE_X) + (y - BADGE_Y) * (y - BADGE_Y);
    if (d2 <= DOT_RADIUS * DOT_RADIUS) {
      out = DOT_COLOUR;
      return true;
    }
    if (d2 <= RING_RADIUS * RING_RADIUS) {
      out = RING_COLOUR;
      return true;
    }
  }
  for (const Bar& bar : BARS) {
    if (bar.shape.contains(x, y)) {
      out = bar.colour_at(x);
      return true;
    }
  }
  if (TILE.contains(x, y)) {
    out = TILE_COLOUR;
    return true;
  }
  return false;
}

unsigned char to_byte(double v) {
  return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

Raster draw_brand_mark(std::uint32_t side, MarkVariant variant) {
  Raster raster{side, std::vector<unsigned char>(std::size_t{side} * side * 4, 0)};
  const double scale = GRID / side;
  for (std::uint32_t row = 0; row < side; ++row) {
    for (std::uint32_t column = 0; column < side; ++column) {
      // Every sample is either opaque or empty, so the pixel's alpha is the share of opaque
      // samples and its colour the mean of their colours.
      Colour sum{0, 0, 0};
      int opaque = 0;
      for (int i = 0; i < SAMPLES; ++i) {
        for (int j = 0; j < SAMPLES; ++j) {
          const double x = (column + (j + 0.5) / SAMPLES) * scale;
          const double y = (row + (i + 0.5) / SAMPLES) * scale;
          Colour c{};
          if (sample(x, y, variant, c)) {
            sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
            ++opaque;
          }
        }
      }
      if (opaque == 0) {
        continue;
      }
      const std::span<unsigned char> pixel(
          raster.rgba.data() + (std::size_t{row} * side + column) * 4, 4);
      pixel[0] = to_byte(sum.r / opaque);
      pixel[1] = to_byte(sum.g / opaque);
      pixel[2] = to_byte(sum.b / opaque);
      pixel[3] = to_byte(255.0 * opaque / (SAMPLES * SAMPLES));
    }
  }
  return raster;
}

}  // namespace murv::tools
