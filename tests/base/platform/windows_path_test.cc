/*
 * Tests the pure Windows path helpers: splitting drive-letter texts into a letter and components,
 * and turning a path into the text shown to a user.
 */
#include "base/platform/windows_path.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace murv {
namespace {

TEST(ParseDrivePath, SplitsAtRunsOfEitherSeparator) {
  struct Case {
    std::string text;
    bool is_drive_path;
    char letter;
    std::vector<std::string> components;
  };
  // Doubled backslashes, mixed separators and a trailing separator yield no empty component; the
  // letter is kept as written; verbatim, POSIX, digit and empty texts are not drive paths.
  const Case cases[] = {
      {R"(C:\Games\World_of_Tanks_EU)", true, 'C', {"Games", "World_of_Tanks_EU"}},
      {R"(d:\\Games\\World_of_Tanks)", true, 'd', {"Games", "World_of_Tanks"}},  // JSON escapes
      {R"(C:\Games/World_of_Tanks_EU\)", true, 'C', {"Games", "World_of_Tanks_EU"}},
      {R"(E:\Program Files (x86)\Steam)", true, 'E', {"Program Files (x86)", "Steam"}},
      {"C:", true, 'C', {}},
      {R"(C:\)", true, 'C', {}},
      {"/home/user/Games", false, 0, {}},
      {R"(\\?\C:\Games)", false, 0, {}},
      {R"(1:\Games)", false, 0, {}},
      {"", false, 0, {}},
  };
  for (const Case& c : cases) {
    const auto parsed = parse_drive_path(c.text);
    // ASSERT, so the fields are read only when presence matches the case.
    ASSERT_EQ(parsed.has_value(), c.is_drive_path) << "text: " << c.text;
    if (parsed) {
      EXPECT_EQ(parsed->letter, c.letter) << "text: " << c.text;
      EXPECT_EQ(parsed->components, c.components) << "text: " << c.text;
    }
  }
}

TEST(WindowsDisplayText, DropsTheVerbatimPrefixAndUsesBackslashes) {
  struct Case {
    std::string path;
    std::string shown;
  };
  // Only a leading verbatim prefix is dropped; forward slashes become backslashes and a UNC path
  // is unchanged.
  const Case cases[] = {
      {R"(\\?\D:\Games\World_of_Tanks_EU)", R"(D:\Games\World_of_Tanks_EU)"},
      {"D:/Games/WoT", R"(D:\Games\WoT)"},
      {R"(\\?\D:/Games)", R"(D:\Games)"},
      {R"(\\server\share\WoT)", R"(\\server\share\WoT)"},
      {R"(x\\?\y)", R"(x\\?\y)"},  // the prefix counts only at the start
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows_display_text(c.path), c.shown) << "path: " << c.path;
  }
}

}  // namespace
}  // namespace murv
