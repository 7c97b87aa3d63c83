/*
 * Assembles the window page's PageAssets from data embedded in the build. It pairs each of the ten
 * files with its URL path, copies the script hash source into a string, and builds an
 * inline-source map with one entry: index.html with no sources. Nothing is read from disk or
 * computed at run time.
 */
#include "page/builtin_page_assets.h"

#include <span>
#include <string_view>

namespace murv::embedded {
extern const std::span<const unsigned char> page_index_html;
extern const std::span<const unsigned char> page_main_js;
extern const std::span<const unsigned char> page_styles_css;
extern const std::span<const unsigned char> page_favicon_svg;
extern const std::span<const unsigned char> page_img_ua_flag_svg;
extern const std::span<const unsigned char> page_fonts_manrope_cyrillic_woff2;
extern const std::span<const unsigned char> page_fonts_manrope_latin_woff2;
extern const std::span<const unsigned char> page_fonts_unbounded_cyrillic_woff2;
extern const std::span<const unsigned char> page_fonts_unbounded_latin_woff2;
extern const std::span<const unsigned char> page_sounds_reminder_bell_wav;
extern const std::string_view page_script_hash_source;
}  // namespace murv::embedded

namespace murv::page {

config::PageAssets builtin_page_assets() {
  namespace e = murv::embedded;
  // Each key is the URL path that the page requests, beginning with a slash and following the
  // page's folder layout.
  std::vector<config::PageFile> files = {
      {"/index.html", e::page_index_html},
      {"/main.js", e::page_main_js},
      {"/styles.css", e::page_styles_css},
      {"/favicon.svg", e::page_favicon_svg},
      {"/img/ua-flag.svg", e::page_img_ua_flag_svg},
      {"/fonts/manrope-cyrillic.woff2", e::page_fonts_manrope_cyrillic_woff2},
      {"/fonts/manrope-latin.woff2", e::page_fonts_manrope_latin_woff2},
      {"/fonts/unbounded-cyrillic.woff2", e::page_fonts_unbounded_cyrillic_woff2},
      {"/fonts/unbounded-latin.woff2", e::page_fonts_unbounded_latin_woff2},
      {"/sounds/reminder-bell.wav", e::page_sounds_reminder_bell_wav},
  };
  // The page has no inline script or style element, so its one HTML file has no hash sources of
  // its own; the page script is covered by the script hash source.
  std::map<std::string, std::vector<std::string>, std::less<>> inline_sources;
  // index.html is entered with an empty list rather than left out, so the map records that it has
  // no inline sources. The std::less<> comparator above lets lookups use a string_view without
  // building a string.
  inline_sources.emplace("/index.html", std::vector<std::string>{});
  // The hash source is copied into an owned string, while the files are passed on as the embedded
  // spans.
  return config::PageAssets(std::move(files), std::string(e::page_script_hash_source),
                            std::move(inline_sources));
}

}  // namespace murv::page
