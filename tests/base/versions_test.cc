/*
 * Tests how version texts become lists of numbers and how two versions are ordered.
 */
#include "base/versions.h"

#include <gtest/gtest.h>

namespace murv {
namespace {

using Parts = std::vector<std::uint32_t>;

TEST(ParseVersionParts, KeepsEveryPieceAndReadsBadOnesAsZero) {
  struct Case {
    std::string_view text;
    Parts parts;
  };
  // Every dot splits, empty pieces included; a piece is one unsigned 32-bit decimal, optionally
  // after one '+', and any other piece, whether with a sign, a space, a letter or too large, reads
  // as 0.
  const Case cases[] = {
      {"0.3.0", {0, 3, 0}},
      {"", {0}},
      {"1..2", {1, 0, 2}},
      {"1.2.", {1, 2, 0}},
      {"+1.2", {1, 2}},
      {"++1", {0}},
      {"+", {0}},
      {"-", {0}},
      {"-1.2", {0, 2}},
      {"1a.3-beta", {0, 0}},
      {"v1.2", {0, 2}},
      {" 1.2", {0, 2}},
      {"1.2 ", {1, 0}},
      {"01.002", {1, 2}},
      {"4294967295", {4294967295u}},
      {"4294967296", {0}},
      {"99999999999999999999.1", {0, 1}},
      {"1.\xD0\x86", {1, 0}},  // a non-ASCII letter
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_version_parts(c.text), c.parts) << '"' << c.text << '"';
  }
}

TEST(ParseVersionList, StopsAtTheMaximum) {
  struct Case {
    std::string_view text;
    std::size_t max;
    Parts parts;
  };
  const Case cases[] = {
      {"1.2.3", 2, {1, 2}}, {"7", 2, {7}}, {"1.2.x.y", 3, {1, 2, 0}}, {"1.2", 0, {}}, {"", 2, {0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_version_list(c.text, c.max), c.parts) << '"' << c.text << "\" max " << c.max;
  }
}

TEST(ParseVersionList, ReleaseLinesCompareAsTheyStand) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  // Equality keeps the lists' lengths: "0.3" and "0.3.0" both give {0, 3} at max 2, but "1" gives
  // {1} against {1, 0}.
  const Case cases[] = {
      {"0.3.0", "0.3.7", true},
      {"0.3", "0.3.0", true},
      {"1", "1.0", false},  // one number never matches two
      {"0.3", "0.4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_version_list(c.a, 2) == parse_version_list(c.b, 2), c.equal)
        << c.a << " vs " << c.b;
  }
}

TEST(CompareVersions, OrdersPartByPartAsNumbers) {
  struct Case {
    std::string_view a;
    std::string_view b;
    int order;
  };
  const Case cases[] = {
      {"0.3.0", "0.3.1", -1},
      {"0.3.1", "0.3", 1},
      {"0.3", "0.3.0", 0},
      {"1.2", "1.2.0.0", 0},
      {"1.10", "1.9", 1},
      {"1.9", "1.10", -1},
      {"01.2", "1.2", 0},
      {"+1.2", "1.2", 0},
      {"", "0", 0},
      {"abc", "0.0.0", 0},
      {"1.x", "1.0", 0},
      {"v1.2", "0.2", 0},
      {"4294967296", "1", -1},
      {"4294967295", "4294967294", 1},  // compared unsigned, no wrap-around
      {" 1.2", "1.2", -1},
      {"2", "1.99.99", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compare_versions(c.a, c.b), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
    // Swapping the sides must flip the sign.
    EXPECT_EQ(compare_versions(c.b, c.a), -c.order) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
}

}  // namespace
}  // namespace murv
