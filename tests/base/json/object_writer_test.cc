/*
 * Checks that ObjectWriter appends members, in call order, to a string the caller owns, in either
 * layout. A nested writer made from raw() writes into that same string, so its text sits inside
 * the outer object. An empty object still gets its closing brace, and in the indented layout the
 * closing newline as well.
 */
#include "base/json/object_writer.h"

#include <gtest/gtest.h>

#include <vector>

namespace murv::json {
namespace {

// One member of each kind in a fixed order. The inner writer closes before the outer one because
// both append to one string, and the expected text has the inner object's brace before the outer
// one's.
void write_members(ObjectWriter& object) {
  object.text("name", "Мир \"танків\"");
  object.optional_text("none", std::nullopt);
  object.flag("on", true);
  // The largest 64-bit unsigned value, so the expected text shows the number written digit for
  // digit.
  object.number("size", 18446744073709551615u);
  object.optional_number("seen", std::uint64_t{7});
  const std::vector<std::string> widgets = {"a", "b"};
  object.texts("widgets", widgets);
  ObjectWriter inner(object.raw("inner"));
  inner.flag("alarm", false);
  inner.close();
  object.close();
}

TEST(ObjectWriter, WritesEachLayout) {
  struct Case {
    Layout layout;
    std::string expected;
  };
  // In the indented layout only the outer members go one per line, two spaces in. The array and
  // the nested object stay compact, and the text ends with a newline.
  const Case cases[] = {
      {Layout::Compact,
       R"({"name":"Мир \"танків\"","none":null,"on":true,"size":18446744073709551615,)"
       R"("seen":7,"widgets":["a","b"],"inner":{"alarm":false}})"},
      {Layout::Indented,
       "{\n  \"name\": \"Мир \\\"танків\\\"\",\n  \"none\": null,\n  \"on\": true,\n"
       "  \"size\": 18446744073709551615,\n  \"seen\": 7,\n  \"widgets\": [\"a\",\"b\"],\n"
       "  \"inner\": {\"alarm\":false}\n}\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    ObjectWriter object(out, c.layout);
    write_members(object);
    EXPECT_EQ(out, c.expected) << "layout " << static_cast<int>(c.layout);
  }
}

TEST(ObjectWriter, AnEmptyObjectHasNoSeparators) {
  std::string compact;
  ObjectWriter{compact}.close();
  EXPECT_EQ(compact, "{}");
  std::string indented;
  ObjectWriter{indented, Layout::Indented}.close();
  EXPECT_EQ(indented, "{}\n");
}

}  // namespace
}  // namespace murv::json
