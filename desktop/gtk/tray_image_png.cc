/*
 * Decodes PNG bytes with a GdkPixbuf loader limited to the PNG type and copies the pixels into a
 * tightly packed 8-bit RGBA buffer. The copy drops the pixbuf's row padding and adds opaque alpha
 * to three-channel images. Decoder failures return the loader's message, and images without 8-bit
 * samples return PNG_NOT_8_BIT_TEXT.
 */
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "desktop/framework_texts.h"
#include "desktop/tray_image.h"

namespace murv::desktop {

Result<TrayImage> TrayImage::from_png(std::span<const unsigned char> png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) {
    return fail(NO_PNG_DECODER_TEXT);
  }
  GError* error = nullptr;
  // Because of the short-circuit, close runs only after a successful write; close finishes
  // decoding, so a truncated stream fails there.
  const bool read = gdk_pixbuf_loader_write(loader, png.data(), png.size(), &error) &&
                    gdk_pixbuf_loader_close(loader, &error);
  if (!read) {
    std::string text = error != nullptr ? error->message : "the PNG cannot be decoded";
    g_clear_error(&error);
    // A failed write leaves the loader open, so it is closed here with errors ignored before the
    // unref.
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    return fail(text);
  }
  // The pixbuf belongs to the loader and is valid only until the unref below, so everything needed
  // is copied first.
  GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
  TrayImage image;
  if (pixbuf != nullptr && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
    image.width = static_cast<std::uint32_t>(gdk_pixbuf_get_width(pixbuf));
    image.height = static_cast<std::uint32_t>(gdk_pixbuf_get_height(pixbuf));
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    // Four bytes per pixel: a 16×16 image reserves 1024 bytes.
    image.rgba.reserve(std::size_t{image.width} * image.height * 4);
    for (std::uint32_t y = 0; y < image.height; ++y) {
      // Rows lie stride bytes apart, and the stride may exceed width times channels.
      const guchar* row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const guchar* pixel = row + static_cast<std::ptrdiff_t>(x) * channels;
        image.rgba.insert(image.rgba.end(),
                          {pixel[0], pixel[1], pixel[2], channels == 4 ? pixel[3] : guchar{255}});
      }
    }
  }
  g_object_unref(loader);
  // A null pixbuf or a zero-sized image also leaves the buffer empty and is reported the same way.
  if (image.rgba.empty()) {
    return fail(PNG_NOT_8_BIT_TEXT);
  }
  return image;
}

}  // namespace murv::desktop
