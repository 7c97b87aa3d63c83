/*
 * Checks the ASCII case helpers and the UTF-8 checks. Only A to Z are folded. For each input,
 * is_valid_utf8 and utf8_lossy must agree, and the lossy form puts the bytes of U+FFFD where
 * invalid bytes stood.
 */
#include "base/platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace murv {
namespace {

TEST(AsciiFolding, FoldsOnlyAsciiLetters) {
  EXPECT_EQ(ascii_lower("WorldOfTanks.EXE"), "worldoftanks.exe");
  EXPECT_EQ(ascii_lower("Мир Танков"), "Мир Танков");  // Cyrillic capitals stay
  EXPECT_TRUE(ascii_iequals("NET.OpenWG.Gameface", "net.openwg.gameface"));
  EXPECT_FALSE(ascii_iequals("net.openwg.gameface", "net.openwg.gameface2"));
}

TEST(Utf8, ValidityAndLossyDecoding) {
  struct Case {
    std::string bytes;
    bool valid;
    std::string lossy;
  };
  // A leading byte order mark is valid and kept. An overlong or surrogate sequence gives one
  // replacement per byte, while a sequence cut off at the end gives a single replacement.
  const Case cases[] = {
      {"plain", true, "plain"},
      {"Мир", true, "Мир"},
      {"\xEF\xBB\xBF{}", true, "\xEF\xBB\xBF{}"},
      {"a\xFF"
       "b",
       false,
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong form
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xE2\x82", false, "\xEF\xBF\xBD"},                              // cut-off sequence
      {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(utf8_lossy(c.bytes), c.lossy) << c.bytes;
  }
}

}  // namespace
}  // namespace murv
