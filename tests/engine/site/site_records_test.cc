/*
 * Checks the three readers of the site's replies (read_latest, read_link_status and
 * read_stream_health), each of which turns a JSON body into a Result holding either the record or
 * an error text. The tables feed bodies that must be taken or refused. A record is read from an
 * object or from a positional array of fixed length, and foreign keys are passed over. A known key
 * given twice, a null where a value is needed, trailing text or a number out of its type's range
 * refuses the whole reply. The last two tests hold the texts to their byte bounds and to what can
 * be displayed.
 */
#include "engine/site/site_records.h"

#include <gtest/gtest.h>

namespace murv {
namespace {

// A text in the shape of a hex SHA-256 digest, 64 characters long, for fields that need one.
const std::string SHA(64, 'a');

// Joins `times` copies of `text`; zero copies give an empty text. With a two-byte UTF-8 letter,
// repeat("я", 64) is 128 bytes.
std::string repeat(const std::string& text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// Wraps `inner` in `levels` arrays: nested(2, "") gives "[[]]", two levels deep.
std::string nested(int levels, const std::string& inner) {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// version and size are required and may not be null, while sha256 may be null. size must be a
// whole, non-negative number, written without fraction or exponent, that fits 64 unsigned bits:
// 18446744073709551616 is 2^64, one past the largest. The key "other" may repeat because it is
// foreign, but "version" may not. The array form takes exactly five elements, so four and six are
// refused, and a bare null or string is no record.
TEST(SiteRecords, LatestReadingRules) {
  struct Case {
    std::string body;
    bool ok;
  };
  const Case cases[] = {
      {R"({"version":"1.0","sha256":null,"size":0})", true},
      {R"( {"size":5,"version":"1.0","other":{"x":[1,2]},"other":3} )", true},
      {R"({"version":"1.0"})", false},              // size missing
      {R"({"version":"1.0","size":null})", false},  // size null
      {R"({"size":1})", false},                     // version missing
      {R"({"version":null,"size":1})", false},      // version null
      {R"({"version":"1.0","version":"2.0","size":1})", false},
      {R"({"version":"1.0","size":1} x)", false},
      {R"({"version":"1.0","size":1}{})", false},
      {R"({"version":"1.0","size":-1})", false},
      {R"({"version":"1.0","size":1.5})", false},
      {R"({"version":"1.0","size":1e3})", false},
      {R"({"version":"1.0","size":"1"})", false},
      {R"({"version":"1.0","size":18446744073709551616})", false},
      {R"({"version":1,"size":1})", false},
      {R"({"version":"1.0","size":1,"updater":[]})", false},  // an updater array lists all three
      {R"({"version":"1.0","size":1,"updater":"x"})", false},
      {R"({"version":"1.0","size":1,"updater":{"size":-1}})", false},
      {R"({"version":"1.0","size":1,"updater":{},"updater":{}})", false},
      {R"(["1.0",null,1,null,null])", true},
      {R"(["1.0",null,1,null])", false},
      {R"(["1.0",null,1,null,null,null])", false},
      {"", false},
      {"null", false},
      {"\"1.0\"", false},
  };
  // Each body goes into the failure message, so a failing row names itself.
  for (const Case& c : cases) {
    EXPECT_EQ(read_latest(c.body).has_value(), c.ok) << c.body;
  }
}

// Every field comes back as sent, and an updater without sha256 keeps that field empty.
TEST(SiteRecords, LatestFieldsAsRead) {
  auto latest = read_latest(R"({"version":"0.3.1","sha256":")" + SHA +
                            R"(","size":1568454,"sizeLabel":"1.5 MB",)"
                            R"("updater":{"version":"0.3.2","size":10}})");
  ASSERT_TRUE(latest) << latest.error();
  EXPECT_EQ(latest->version, "0.3.1");
  EXPECT_EQ(latest->sha256, SHA);
  EXPECT_EQ(latest->size, 1568454u);
  EXPECT_EQ(latest->sizeLabel, "1.5 MB");
  ASSERT_TRUE(latest->updater);
  EXPECT_EQ(latest->updater->version, "0.3.2");
  EXPECT_FALSE(latest->updater->sha256);
  EXPECT_EQ(latest->updater->size, 10u);

  // An updater given as null and one left out both read as none, and the optional texts stay empty
  // when absent.
  for (const char* body :
       {R"({"version":"1","size":0,"updater":null})", R"({"version":"1","size":0})"}) {
    auto plain = read_latest(body);
    ASSERT_TRUE(plain) << body;
    EXPECT_FALSE(plain->updater) << body;
    EXPECT_FALSE(plain->sha256) << body;
    EXPECT_FALSE(plain->sizeLabel) << body;
  }
  // In the array form the fifth element is the updater, itself an array of version, sha256 and
  // size.
  auto array = read_latest(R"(["1",null,0,null,["0.4",null,null]])");
  ASSERT_TRUE(array);
  EXPECT_EQ(array->updater->version, "0.4");
}

TEST(SiteRecords, NestingDeeperThan127LevelsIsRefused) {
  // The record's own level counts: 126 levels inside it make 127 in all.
  const std::string fits = R"({"version":"1","size":0,"x":)" + nested(126, "") + "}";
  // One level more than `fits`, 128 in all, which is past the limit.
  const std::string too_deep = R"({"version":"1","size":0,"x":)" + nested(127, "") + "}";
  EXPECT_TRUE(read_latest(fits));
  EXPECT_FALSE(read_latest(too_deep));
}

// Every field of the link status may be left out, so "{}" and "[]" give an unlinked record without
// modSeenSec. modSeenSec may be null but linked may not. A value of the wrong kind, a negative
// count, a repeated key or a third array element refuses the reply.
TEST(SiteRecords, LinkStatus) {
  struct Case {
    std::string body;
    bool ok;
    bool linked;
    std::optional<std::uint64_t> seen;
  };
  const Case cases[] = {
      {"{}", true, false, std::nullopt},
      {R"({"linked":true,"modSeenSec":42,"extra":[1]})", true, true, 42},
      {R"({"linked":false,"modSeenSec":null})", true, false, std::nullopt},
      {"[]", true, false, std::nullopt},
      {"[true]", true, true, std::nullopt},
      {"[true,7]", true, true, 7},
      {"[true,7,1]", false, false, std::nullopt},
      {R"({"linked":null})", false, false, std::nullopt},
      {R"({"linked":1})", false, false, std::nullopt},
      {R"({"linked":true,"linked":true})", false, false, std::nullopt},
      {R"({"modSeenSec":-5})", false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    auto status = read_link_status(c.body);
    // ASSERT rather than EXPECT, so that the fields are only read from a record and never from an
    // error.
    ASSERT_EQ(status.has_value(), c.ok) << c.body;
    if (c.ok) {
      EXPECT_EQ(status->linked, c.linked) << c.body;
      EXPECT_EQ(status->modSeenSec, c.seen) << c.body;
    }
  }
}

// An empty object gives every default: no alarm, nothing on air, neither time and no widgets.
TEST(SiteRecords, StreamHealthDefaultsAndRefusals) {
  auto empty = read_stream_health("{}");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->alarm);
  EXPECT_EQ(empty->onAir, 0u);
  EXPECT_FALSE(empty->modSilentSec);
  EXPECT_FALSE(empty->modSeenSec);
  EXPECT_TRUE(empty->widgets.empty());

  struct Case {
    std::string body;
    bool ok;
  };
  // onAir holds 32 unsigned bits: 4294967295 is the largest, and one more is refused. alarm, onAir
  // and widgets may not be null, while both time fields may. widgets must be an array, and a
  // widget given as an array of two elements is refused.
  const Case cases[] = {
      {R"({"onAir":4294967295})", true},
      {R"({"onAir":4294967296})", false},
      {R"({"onAir":-1})", false},
      {R"({"onAir":null})", false},
      {R"({"alarm":null})", false},
      {R"({"widgets":null})", false},
      {R"({"widgets":{}})", false},
      {R"({"widgets":[],"widgets":[]})", false},
      {R"({"widgets":[{"name":1}]})", false},
      {R"({"widgets":[{"name":"a","name":"b"}]})", false},
      {R"({"widgets":[["a","b"]]})", false},
      {R"({"modSilentSec":null,"modSeenSec":null})", true},
      {R"([true,1,2,3,[],null])", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_stream_health(c.body).has_value(), c.ok) << c.body;
  }
}

// A widget keeps its place in the list whatever its name. An empty object, a null name and an
// empty array leave it nameless, an empty text stays an empty name, a one-element array gives its
// name, and the foreign key "kind" is passed over.
TEST(SiteRecords, WidgetsWithoutNamesStayInTheList) {
  auto health = read_stream_health(
      R"({"alarm":true,"onAir":2,"modSilentSec":95,"widgets":[{},{"name":null},{"name":""},)"
      R"(["A"],[],{"name":"B","kind":"x"}]})");
  ASSERT_TRUE(health) << health.error();
  EXPECT_TRUE(health->alarm);
  EXPECT_EQ(health->onAir, 2u);
  EXPECT_EQ(health->modSilentSec, 95u);
  ASSERT_EQ(health->widgets.size(), 6u);
  EXPECT_FALSE(health->widgets[0].name);
  EXPECT_FALSE(health->widgets[1].name);
  EXPECT_EQ(health->widgets[2].name, "");
  EXPECT_EQ(health->widgets[3].name, "A");
  EXPECT_FALSE(health->widgets[4].name);
  EXPECT_EQ(health->widgets[5].name, "B");
}

// A version longer than its bound is no version: the whole reply is bad. Only the version texts
// are held to that; the reply stands with every other text.
TEST(SiteRecords, AVersionPastItsBoundMakesTheReplyBad) {
  // longest sits exactly at the bound and too_long one byte past it; huge is a little over a
  // megabyte.
  const std::string longest(VERSION_MAX_BYTES, '1');
  const std::string too_long(VERSION_MAX_BYTES + 1, '1');
  const std::string huge = "0.3.1." + std::string(1'100'000, '9');
  // Builds a latest reply whose mod version and updater version are given separately, so that each
  // can be pushed past the bound on its own.
  const auto latest = [](const std::string& version, const std::string& updater) {
    return R"({"version":")" + version + R"(","size":0,"updater":{"version":")" + updater +
           R"("}})";
  };
  struct Case {
    const char* name;
    std::string body;
    bool ok;
  };
  const Case cases[] = {
      {"both at the bound", latest(longest, longest), true},
      {"the mod's version one byte over", latest(too_long, "0.3.2"), false},
      {"the executable's version one byte over", latest("0.3.1", too_long), false},
      {"a version of a megabyte", latest(huge, "0.3.2"), false},
      {"an executable's version of a megabyte", latest("0.3.1", huge), false},
      {"64 Cyrillic letters fill the bound", latest(repeat("я", 64), "1"), true},
      {"65 Cyrillic letters pass it", latest(repeat("я", 65), "1"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_latest(c.body).has_value(), c.ok) << c.name;
  }
  // A version at the bound is kept whole, not cut.
  const Result<Latest> kept = read_latest(latest(longest, longest));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->version, longest);
  EXPECT_EQ(kept->updater->version, longest);
}

// The texts that are shown arrive fit for display: no NUL and no other control that a toast's
// markup refuses, a label or a name past its bound cut at a character boundary with "…".
TEST(SiteRecords, TextsArriveFitForDisplayAndBounded) {
  // Ten million bytes, far past the label's bound.
  const std::string ten_megabytes(10'000'000, 'x');
  // 85 bytes, most of them two-byte letters.
  const std::string cyrillic_label = "1,5 МБ · оновлено 17 грудня 2026 року о 06:00 за Києвом";
  struct Case {
    const char* name;
    std::string version;  // JSON string contents
    std::string size_label;
    std::string widget;
    std::string want_version;
    std::string want_label;
    std::string want_widget;
  };
  // In each text, every control other than line feed, carriage return and tab becomes one U+FFFD,
  // and a version with a NUL is cleaned, not refused. The 85-byte label is kept whole, so its
  // bound lies above that. A cut text ends in "…", which is three bytes in UTF-8. The 10 MB label
  // keeps SIZE_LABEL_MAX_BYTES - 3 letters, so the whole is exactly at the bound. The name keeps
  // 62 letters (124 bytes) plus those three, the cut falling between two letters.
  const Case cases[] = {
      {"plain", "0.3.1", "1.5 MB", "Стрім", "0.3.1", "1.5 MB", "Стрім"},
      {"a NUL in each", R"(0.3.1\u0000)", R"(12\u0000 KB)", R"(Main\u0000)", "0.3.1\uFFFD",
       "12\uFFFD KB", "Main\uFFFD"},
      {"other controls", R"(0.3\u001b.1)", R"(12\u0007KB)", R"(M\u0001\u001f)", "0.3\uFFFD.1",
       "12\uFFFDKB", "M\uFFFD\uFFFD"},
      {"line ends kept", R"( 0.3.1\n)", R"(12\tKB)", R"(A\r\nB)", " 0.3.1\n", "12\tKB", "A\r\nB"},
      {"right-to-left override kept", "0.3.1", "1 MB", "\u202EMain", "0.3.1", "1 MB", "\u202EMain"},
      {"a long Cyrillic label, whole", "0.3.1", cyrillic_label, "A", "0.3.1", cyrillic_label, "A"},
      {"a label of 10 MB", "0.3.1", ten_megabytes, "A", "0.3.1",
       std::string(SIZE_LABEL_MAX_BYTES - 3, 'x') + "\u2026", "A"},
      {"a long Cyrillic name, cut between two letters", "0.3.1", "1 MB", repeat("я", 100), "0.3.1",
       "1 MB", repeat("я", 62) + "\u2026"},
  };
  for (const Case& c : cases) {
    // The same version text goes to the mod and to the updater, so both must come back cleaned
    // alike.
    const Result<Latest> latest =
        read_latest(R"({"version":")" + c.version + R"(","size":0,"sizeLabel":")" + c.size_label +
                    R"(","updater":{"version":")" + c.version + R"("}})");
    ASSERT_TRUE(latest) << c.name << ": " << latest.error();
    EXPECT_EQ(latest->version, c.want_version) << c.name;
    EXPECT_EQ(latest->updater->version, c.want_version) << c.name;
    EXPECT_EQ(latest->sizeLabel, c.want_label) << c.name;
    const Result<StreamHealth> health =
        read_stream_health(R"({"widgets":[{"name":")" + c.widget + R"("}]})");
    ASSERT_TRUE(health) << c.name << ": " << health.error();
    EXPECT_EQ(health->widgets.at(0).name, c.want_widget) << c.name;
  }
}

}  // namespace
}  // namespace murv
