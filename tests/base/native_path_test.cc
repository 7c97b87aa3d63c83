/*
 * Checks that native_path maps a Windows drive path through the drive table of a Wine machine kept
 * in a temporary folder, here with only drive C. Texts that are not drive paths come back
 * unchanged.
 */
#include "base/native_path.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using test::WineMachine;

class NativePathTest : public test::TempDirTest {
 protected:
  WineMachine machine_{temp_.path()};
};

TEST_F(NativePathTest, DrivePathTextsMapThroughTheDriveTable) {
  const std::filesystem::path c = machine_.add_drive('c');
  struct Case {
    std::string text;
    std::optional<std::filesystem::path> expected;
  };
  // The drive letter matches in either case, and backslashes and slashes both separate. Doubled
  // and trailing separators are dropped, and a drive letter missing from the table gives no path.
  const Case cases[] = {
      {R"(C:\Games\World_of_Tanks_EU)", c / "Games" / "World_of_Tanks_EU"},
      {R"(c:\\Games\\World_of_Tanks_EU\\)", c / "Games" / "World_of_Tanks_EU"},
      {"C:/Games//WoT", c / "Games" / "WoT"},
      {R"(C:\)", c},
      {R"(D:\Games\World_of_Tanks_EU)", std::nullopt},  // no drive D
      {"/opt/games/wot", std::filesystem::path("/opt/games/wot")},
      {"relative/folder", std::filesystem::path("relative/folder")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(native_path(c.text), c.expected) << "text: " << c.text;
  }
}

}  // namespace
}  // namespace murv
