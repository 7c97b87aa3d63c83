/*
 * Checks the strict parser and the record reader that works on its values. parse accepts exactly
 * one value with white space around it and nesting up to 127 levels. With RepeatedMembers::Mark, a
 * member whose key appears twice is kept as a discarded value instead of taking the last one.
 * read_record places an object's members or an array's elements into the slots of a RecordShape,
 * and the typed readers then check each slot and give an error text for a wrong type, range or
 * repeat.
 */
#include "base/json/strict_json.h"

#include <gtest/gtest.h>

#include "base/json/record_reader.h"

namespace murv::json {
namespace {

TEST(StrictJson, AcceptsOneValueWithWhiteSpaceAround) {
  struct Case {
    std::string text;
    bool ok;
  };
  // Refused: an empty text, anything after the value, a second value, a byte order mark, a
  // trailing comma and a comment.
  const Case cases[] = {
      {" \t\r\n{\"a\":1}\n\n", true},
      {"[1,2]", true},
      {"", false},
      {"{} x", false},
      {"{}{}", false},
      {"\xEF\xBB\xBF{}", false},
      {"{\"a\":1,}", false},
      {"// c\n{}", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse(c.text).has_value(), c.ok) << c.text;
  }
}

TEST(StrictJson, LimitsNestingTo127Levels) {
  const auto nested = [](int levels) {
    return std::string(levels, '[') + std::string(levels, ']');
  };
  // 127 opening brackets parse; one more is refused.
  EXPECT_TRUE(parse(nested(127)).has_value());
  EXPECT_FALSE(parse(nested(128)).has_value());
}

TEST(StrictJson, MarksRepeatedMembersWhenAsked) {
  const std::string text = R"({"a":1,"a":{"b":[{"c":1,"c":2}]},"z":true})";
  // Without marking, a repeated key keeps its last value, so "c" reads 2.
  auto last = parse(text);
  ASSERT_TRUE(last);
  EXPECT_EQ((*last)["a"]["b"][0]["c"], 2);

  // With marking, the repeated "a" becomes discarded, while "z" after it is read as usual.
  auto marked = parse(text, RepeatedMembers::Mark);
  ASSERT_TRUE(marked);
  EXPECT_TRUE((*marked)["a"].is_discarded());
  EXPECT_EQ((*marked)["z"], true);
}

// A shape names the record for error texts, lists the field slots in order and says whether an
// array may have fewer elements than slots.
constexpr std::string_view FIELDS[] = {"name", "count", "on"};
constexpr RecordShape EXACT{"struct Sample", FIELDS, ArrayForm::ExactLength};
constexpr RecordShape SHORT{"struct Sample", FIELDS, ArrayForm::MayStopEarly};

TEST(RecordReader, ReadsObjectAndArrayForms) {
  // Slots follow FIELDS, not the text's order. The unknown "other" is ignored, and the absent "on"
  // leaves its slot null.
  auto object = parse(R"({"count":3,"other":null,"name":"x"})", RepeatedMembers::Mark);
  ASSERT_TRUE(object);
  auto fields = read_record(*object, EXACT);
  ASSERT_TRUE(fields);
  EXPECT_EQ(text_required((*fields)[0], "name").value(), "x");
  EXPECT_EQ(u64_required((*fields)[1], "count").value(), 3u);
  EXPECT_EQ((*fields)[2], nullptr);

  // Two elements for three slots: ExactLength refuses them, MayStopEarly accepts them. Four
  // elements is too many for either form, and a lone string is neither an object nor an array.
  auto array = parse(R"(["x",3])");
  EXPECT_FALSE(read_record(*array, EXACT));
  EXPECT_TRUE(read_record(*array, SHORT));
  auto long_array = parse(R"(["x",3,true,4])");
  EXPECT_FALSE(read_record(*long_array, SHORT));
  EXPECT_FALSE(read_record(*parse("\"x\""), SHORT));
}

TEST(RecordReader, RefusesRepeatedFieldsButNotRepeatedStrangers) {
  // A repeated field still gets a slot; it is the typed reader that refuses the discarded value.
  auto repeated_field = parse(R"({"name":"a","name":"b"})", RepeatedMembers::Mark);
  auto fields = read_record(*repeated_field, EXACT);
  ASSERT_TRUE(fields);
  EXPECT_FALSE(text_required((*fields)[0], "name"));

  // A repeated key that is not a field costs nothing: the record reads as if it were absent.
  auto repeated_other = parse(R"({"x":1,"x":2,"name":"a"})", RepeatedMembers::Mark);
  auto other = read_record(*repeated_other, EXACT);
  ASSERT_TRUE(other);
  EXPECT_EQ(text_required((*other)[0], "name").value(), "a");
}

TEST(RecordReader, NumbersMustBeUnsignedIntegersInRange) {
  struct Case {
    std::string text;
    bool u64_ok;
    bool u32_ok;
  };
  // u32 stops at 4294967295 and u64 at 18446744073709551615. A sign, a fraction (even 1.0), an
  // exponent, a quoted number and null are all refused.
  const Case cases[] = {
      {"0", true, true},
      {"4294967295", true, true},
      {"4294967296", true, false},
      {"18446744073709551615", true, false},
      {"18446744073709551616", false, false},
      {"-1", false, false},
      {"1.0", false, false},
      {"1e3", false, false},
      {"\"1\"", false, false},
      {"null", false, false},
  };
  for (const Case& c : cases) {
    auto value = parse(c.text);
    ASSERT_TRUE(value) << c.text;
    EXPECT_EQ(u64_or(&*value, "n", 0).has_value(), c.u64_ok) << c.text;
    EXPECT_EQ(u32_or(&*value, "n", 0).has_value(), c.u32_ok) << c.text;
  }
}

TEST(RecordReader, FlagsAndTexts) {
  // An absent value takes the default, but an explicit null is an error for a flag. For
  // text_optional, null is an empty optional.
  EXPECT_EQ(flag_or(nullptr, "on", true).value(), true);
  auto null = parse("null");
  EXPECT_FALSE(flag_or(&*null, "on", false));
  EXPECT_FALSE(text_optional(&*null, "name").value().has_value());
  auto yes = parse("\"yes\"");
  EXPECT_EQ(flag_or(&*yes, "on", false).error(),
            "invalid type: string \"yes\", expected a boolean");
}

TEST(RecordReader, NestedRecordsAndLists) {
  auto value = parse(R"({"one":{"a":1},"none":null,"list":[1,2],"twice":[],"twice":[]})",
                     RepeatedMembers::Mark);
  ASSERT_TRUE(value);
  // Gives the member, or nullptr when it is absent, which is the form in which the readers take an
  // optional value.
  const auto member = [&](const char* name) -> const nlohmann::json* {
    auto found = value->find(name);
    return found == value->end() ? nullptr : &*found;
  };
  // An object comes back as the same pointer; null and absent both give nullptr.
  EXPECT_EQ(record_optional(member("one"), "one").value(), member("one"));
  EXPECT_EQ(record_optional(member("none"), "none").value(), nullptr);
  EXPECT_EQ(record_optional(nullptr, "gone").value(), nullptr);
  EXPECT_EQ(record_optional(member("twice"), "twice").error(), "duplicate field `twice`");

  // An absent list reads as empty, but null, an object and a repeated key are errors.
  EXPECT_EQ(list_or_empty(member("list"), "list").value().size(), 2u);
  EXPECT_TRUE(list_or_empty(nullptr, "gone").value().empty());
  EXPECT_FALSE(list_or_empty(member("none"), "none"));
  EXPECT_FALSE(list_or_empty(member("one"), "one"));
  EXPECT_FALSE(list_or_empty(member("twice"), "twice"));
}

}  // namespace
}  // namespace murv::json
