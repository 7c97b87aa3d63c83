#include "base/json/json_text.h"

#include <gtest/gtest.h>

#include "base/platform/text_encoding.h"

namespace murv::json {
namespace {

TEST(AppendString, EscapesWhatJsonNeedsAndKeepsTheRest) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"D:\\Games \"WoT\"", R"("D:\\Games \"WoT\"")"},
      {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
      {std::string("a\0b\x01\x1F", 5), R"("a\u0000b\u0001\u001f")"},
      {"/ Гра \u202E", "\"/ Гра \u202E\""},
  };
  for (const Case& c : cases) {
    std::string out;
    append_string(out, c.text);
    EXPECT_EQ(out, c.written) << c.text;
  }
}

// A peer refuses a whole text for one ill-formed byte: each ill-formed sequence goes out as
// U+FFFD, and the JSON text is valid UTF-8 whatever the bytes were.
TEST(AppendString, WritesEachIllFormedSequenceAsTheReplacementCharacter) {
  struct Case {
    const char* name;
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"a redirect's raw bytes", "url (\xFF\xFE)", "\"url (\uFFFD\uFFFD)\""},
      {"a cut sequence at the end", "Гра\xD0", "\"Гра\uFFFD\""},
      {"a cut sequence before a quote", "\xE2\x80\"", "\"\uFFFD\\\"\""},
      {"an overlong slash", "\xC0\xAF", "\"\uFFFD\uFFFD\""},
      {"a surrogate", "\xED\xA0\x80", "\"\uFFFD\uFFFD\uFFFD\""},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\"\uFFFD\uFFFD\uFFFD\uFFFD\""},
  };
  for (const Case& c : cases) {
    std::string out = "[";
    append_string(out, c.text);
    EXPECT_EQ(out, "[" + c.written) << c.name;
    EXPECT_TRUE(is_valid_utf8(out)) << c.name;
  }
}

}  // namespace
}  // namespace murv::json
