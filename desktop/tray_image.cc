/*
 * Builds tray images from RGBA data after checking their sizes, and reorders their pixel bytes for
 * publishing.
 */
#include "desktop/tray_image.h"
#include "desktop/framework_texts.h"

#include <cstddef>

namespace murv::desktop {

Result<TrayImage> TrayImage::from_rgba(const config::RgbaImage& image) {
  // Widened to std::size_t before multiplying; a 2×3 image needs 24 bytes.
  const std::size_t expected = std::size_t{image.width} * image.height * 4;
  if (image.width == 0 || image.height == 0) {
    return fail(EMPTY_TRAY_IMAGE_TEXT);
  }
  if (image.rgba.size() != expected) {
    return fail(TRAY_IMAGE_SIZE_TEXT);
  }
  return TrayImage{image.width, image.height, {image.rgba.begin(), image.rgba.end()}};
}

std::vector<unsigned char> TrayImage::argb32_network_order() const {
  std::vector<unsigned char> argb(rgba.size());
  // Each RGBA pixel becomes ARGB: bytes 10, 20, 30, 255 become 255, 10, 20, 30.
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    argb[i] = rgba[i + 3];
    argb[i + 1] = rgba[i];
    argb[i + 2] = rgba[i + 1];
    argb[i + 3] = rgba[i + 2];
  }
  return argb;
}

}  // namespace murv::desktop
