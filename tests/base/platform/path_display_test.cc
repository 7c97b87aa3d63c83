/*
 * Checks that on this platform a path's display text is its native text, with a byte that is not
 * valid UTF-8 replaced by the UTF-8 bytes of U+FFFD.
 */
#include "base/platform/path_display.h"

#include <gtest/gtest.h>

namespace murv::platform {
namespace {

TEST(PathDisplayText, IsTheNativePathText) {
  EXPECT_EQ(path_display_text("/home/user/Games/World_of_Tanks_EU"),
            "/home/user/Games/World_of_Tanks_EU");
  EXPECT_EQ(path_display_text("/home/user/Ігри/WoT"), "/home/user/Ігри/WoT");
  EXPECT_EQ(path_display_text("/home/user/bad\xFFname"), "/home/user/bad\xEF\xBF\xBDname");
}

}  // namespace
}  // namespace murv::platform
