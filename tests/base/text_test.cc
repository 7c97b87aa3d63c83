#include "base/text.h"

#include <gtest/gtest.h>

namespace murv {
namespace {

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_unicode("  key\t\n"), "key");
  EXPECT_EQ(trim_unicode("\xC2\xA0key\xE3\x80\x80"), "key");  // no-break space, ideographic space
  EXPECT_EQ(trim_unicode("a b"), "a b");
  EXPECT_EQ(trim_unicode(" \t "), "");
  EXPECT_EQ(trim_unicode("ключ\xE2\x80\xA8"), "ключ");  // line separator
}

}  // namespace
}  // namespace murv
