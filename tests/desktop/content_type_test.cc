/*
 * Checks content_type_for against a table of page file paths: the type follows the extension
 * alone, whatever its case, and a path with no extension, a dot only in a folder name, or an
 * unknown extension gets application/octet-stream.
 */
#include "desktop/content_type.h"

#include <gtest/gtest.h>

namespace murv::desktop {
namespace {

TEST(ContentType, EachKindOfPageFileGetsTheTypeOfItsExtension) {
  struct Case {
    const char* path;
    const char* type;
  };
  const Case cases[] = {
      {"/index.html", "text/html; charset=utf-8"},
      {"/main.js", "text/javascript; charset=utf-8"},
      {"/styles.css", "text/css; charset=utf-8"},
      {"/favicon.svg", "image/svg+xml"},
      {"/img/ua-flag.svg", "image/svg+xml"},
      {"/fonts/manrope-cyrillic.woff2", "font/woff2"},
      {"/sounds/reminder-bell.wav", "audio/wav"},
      {"/FONTS/X.WOFF2", "font/woff2"},
      {"/no-extension", "application/octet-stream"},
      {"/dotted.dir/file", "application/octet-stream"},
      {"/file.unknown", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    // The path is streamed into a failure so that a broken case names itself.
    EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
  }
}

}  // namespace
}  // namespace murv::desktop
