#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "config/rgba_image.h"

namespace murv::desktop {

// An image for the notification-area icon: rows of 8-bit RGBA pixels (not premultiplied) from the
// top, four bytes a pixel. Owns its pixels, so that it can travel to the main thread.
struct TrayImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> rgba;

  // A copy of an RGBA image. Fails when the image is empty or its byte count does not match its
  // size.
  [[nodiscard]] static Result<TrayImage> from_rgba(const config::RgbaImage& image);
  // A PNG decoded into RGBA pixels (the update badge). Fails with the decoder's text.
  [[nodiscard]] static Result<TrayImage> from_png(std::span<const unsigned char> png);

  // The pixels as 32-bit ARGB values in network byte order (A, R, G, B for each pixel), the form
  // in which a StatusNotifierItem publishes its image.
  [[nodiscard]] std::vector<unsigned char> argb32_network_order() const;

  friend bool operator==(const TrayImage&, const TrayImage&) = default;
};

}  // namespace murv::desktop
