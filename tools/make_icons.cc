// Draws the application's icons from the brand mark and writes them into one folder:
//
//   murv_make_icons <output folder>
//
//   <N>x<N>.png                 the mark at 16, 24, 32, 48, 64, 128 and 256 pixels (hicolor sizes)
//   icon.ico                    the executable's icon: PNG images of 32, 16, 24, 48, 64 and 256
//   update-badge.png            the tray's update badge, 32 × 32
//   default-window-icon.rgba    the 32 × 32 mark as raw RGBA, row by row from the top
//
// Everything is computed from the mark's fixed geometry, so every run writes the same files.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/brand_mark.h"
#include "tools/png_writer.h"

namespace {

using murv::tools::MarkVariant;

constexpr std::uint32_t ICON_SIZES[] = {16, 24, 32, 48, 64, 128, 256};
constexpr std::uint32_t ICO_ORDER[] = {32, 16, 24, 48, 64, 256};

bool write_file(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
  // Write to a temporary name first so that an interrupted run never leaves a partial file.
  const std::string temporary = path.string() + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    std::cerr << "murv_make_icons: cannot write " << temporary << "\n";
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << "murv_make_icons: cannot write " << path.string() << "\n";
    return false;
  }
  return true;
}

std::optional<std::vector<unsigned char>> mark_png(std::uint32_t side, MarkVariant variant) {
  std::optional<std::vector<unsigned char>> png =
      murv::tools::encode_png(murv::tools::draw_brand_mark(side, variant));
  if (!png) {
    std::cerr << "murv_make_icons: cannot encode the " << side << "-pixel image\n";
  }
  return png;
}

std::string square_name(std::uint32_t side) {
  return std::to_string(side) + "x" + std::to_string(side) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: murv_make_icons <output folder>\n";
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::cerr << "murv_make_icons: cannot create " << folder.string() << ": " << error.message()
              << "\n";
    return 1;
  }

  std::vector<murv::tools::IconImage> pngs;
  for (std::uint32_t side : ICON_SIZES) {
    std::optional<std::vector<unsigned char>> png = mark_png(side, MarkVariant::PLAIN);
    if (!png || !write_file(folder / square_name(side), *png)) {
      return 1;
    }
    pngs.push_back({side, std::move(*png)});
  }

  // The icon file holds the same PNG bytes as the square files, so its 32-pixel image and
  // 32x32.png decode to the same pixels as the raw default window icon.
  std::vector<murv::tools::IconImage> ico_images;
  for (std::uint32_t side : ICO_ORDER) {
    for (const murv::tools::IconImage& image : pngs) {
      if (image.side == side) {
        ico_images.push_back(image);
      }
    }
  }
  if (!write_file(folder / "icon.ico", murv::tools::pack_ico(ico_images))) {
    return 1;
  }

  std::optional<std::vector<unsigned char>> badge = mark_png(32, MarkVariant::UPDATE_BADGE);
  if (!badge || !write_file(folder / "update-badge.png", *badge)) {
    return 1;
  }
  if (!write_file(folder / "default-window-icon.rgba",
                  murv::tools::draw_brand_mark(32, MarkVariant::PLAIN).rgba)) {
    return 1;
  }
  return 0;
}
