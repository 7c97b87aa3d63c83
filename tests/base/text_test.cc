/*
 * Tests the text helpers that trim Unicode white space and make outside text fit to show, with and
 * without a byte bound.
 */
#include "base/text.h"

#include <cstdint>

#include <gtest/gtest.h>

namespace murv {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_unicode("  key\t\n"), "key");
  EXPECT_EQ(trim_unicode("\xC2\xA0key\xE3\x80\x80"), "key");  // no-break space, ideographic space
  EXPECT_EQ(trim_unicode("a b"), "a b");
  // Text of white space alone trims to empty.
  EXPECT_EQ(trim_unicode(" \t "), "");
  EXPECT_EQ(trim_unicode("ключ\xE2\x80\xA8"), "ключ");  // line separator
}

// What a toast, the status or a peer gets of an outside text: no NUL and no control that markup
// refuses, valid UTF-8, every other character kept.
TEST(DisplayText, ReplacesWhatCannotBeShownAndKeepsTheRest) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // NUL and the C0 controls other than tab, line feed and carriage return become U+FFFD; DEL, C1
  // controls and direction marks are kept; each ill-formed byte becomes one U+FFFD.
  const Case cases[] = {
      {"plain", "Стрім «Main» 0.3.1", "Стрім «Main» 0.3.1"},
      {"a NUL inside", std::string("Main") + '\0' + " and on", "Main\uFFFD and on"},
      {"a NUL at the end", std::string("0.3.1\0", 6), "0.3.1\uFFFD"},
      {"bell, escape, unit separator",
       "a\x07"
       "b\x1B"
       "c\x1F"
       "d",
       "a\uFFFDb\uFFFDc\uFFFDd"},
      {"backspace, vertical tab, form feed", "a\b\v\fb", "a\uFFFD\uFFFD\uFFFDb"},
      {"tab, line feed, carriage return stay", "a\tb\nc\rd", "a\tb\nc\rd"},
      {"delete and C1 stay", "a\x7F\u0085", "a\x7F\u0085"},
      {"direction marks stay", "\u202EMain", "\u202EMain"},
      {"ill-formed bytes", "a\xFF\xFE", "a\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_text(c.bytes), c.shown) << c.name;
  }
}

TEST(BoundedDisplayText, CutsAtACharacterBoundaryWithAnEllipsis) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t max;
    std::string shown;
  };
  // The bound counts bytes and the ellipsis takes three: "12 KB!" at 5 keeps 2 bytes, "12", plus
  // the ellipsis. Cyrillic letters take two bytes, so at 6 only one letter fits before it. Below 3
  // the text is cut with no ellipsis, never inside a character. A NUL is replaced before
  // measuring.
  const Case cases[] = {
      {"fits", "12 KB", 5, "12 KB"},
      {"one byte over", "12 KB!", 5, "12\u2026"},
      {"Cyrillic, the cut between two letters", "абвг", 7, "аб\u2026"},
      {"Cyrillic, the cut inside a letter", "абвг", 6, "а\u2026"},
      {"a NUL replaced first, then bounded", std::string("a\0", 2), 4, "a\uFFFD"},
      {"long", std::string(10'000'000, 'x'), 64, std::string(61, 'x') + "\u2026"},
      {"room for the ellipsis alone", "12 KB", 3, "\u2026"},
      {"no room for the ellipsis", "12 KB", 2, "12"},
      {"no room for the ellipsis, the cut inside a letter", "aбв", 2, "a"},
      {"no room for a letter", "абвг", 1, ""},
      {"no room at all", "12 KB", 0, ""},
      {"nothing fits, nothing given", "", 0, ""},
      {"the largest bound", "12 KB", SIZE_MAX, "12 KB"},
  };
  for (const Case& c : cases) {
    const std::string shown = bounded_display_text(c.bytes, c.max);
    EXPECT_EQ(shown, c.shown) << c.name;
    // In every case the result stays within the bound.
    EXPECT_LE(shown.size(), c.max) << c.name;
  }
}

}  // namespace
}  // namespace murv
