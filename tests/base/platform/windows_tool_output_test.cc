/*
 * Tests the parsers of reg and tasklist output on fixed texts, with no tool run, so each rule of
 * the two formats is pinned by a case of its own.
 */
#include "base/platform/windows_tool_output.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace murv {
namespace {

using Maybe = std::optional<std::string>;

TEST(RegOutput, TakesTheFirstNonEmptyRegSzSteamPath) {
  struct Case {
    std::string name;
    std::string output;
    Maybe expected;
  };
  // Only the exact name SteamPath with type REG_SZ and a non-empty value counts, and a line with
  // REG_SZ but no value is passed over; the first such line wins, spaces or tabs separate the
  // fields, slashes become backslashes and ill-formed bytes become U+FFFD (EF BF BD in UTF-8).
  const Case cases[] = {
      {"usual output",
       "\r\nHKEY_CURRENT_USER\\Software\\Valve\\Steam\r\n"
       "    SteamPath    REG_SZ    c:/program files (x86)/steam\r\n\r\n",
       R"(c:\program files (x86)\steam)"},
      {"expandable value", "    SteamPath    REG_EXPAND_SZ    c:/steam\r\n", std::nullopt},
      {"empty value", "    SteamPath    REG_SZ    \r\n", std::nullopt},
      {"first good line counts",
       "SteamPath REG_SZ\nSteamPath REG_SZ D:/Steam\nSteamPath REG_SZ E:/Steam\n", R"(D:\Steam)"},
      {"other value name", "    SteamExe    REG_SZ    c:/steam/steam.exe\n", std::nullopt},
      {"name case matters", "    steampath    REG_SZ    c:/steam\n", std::nullopt},
      {"tabs and no final line feed", "\tSteamPath\tREG_SZ\tC:\\Steam", R"(C:\Steam)"},
      {"error text", "ERROR: The system was unable to find the specified registry key or value.\n",
       std::nullopt},
      {"bytes that are not UTF-8",
       "SteamPath REG_SZ C:/St\xFF"
       "eam\n",
       "C:\\St\xEF\xBF\xBD"
       "eam"},
      {"nothing", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(steam_path_from_reg_output(c.output), c.expected) << c.name;
  }
}

TEST(TasklistOutput, ListsTheClientOnlyByItsQuotedImageName) {
  struct Case {
    const char* output;
    bool listed;
  };
  // The image name matches case-insensitively but must be quoted in full and start its line after
  // optional white space; an ill-formed byte before it on the same line blocks the match, while
  // one on an earlier line does not.
  const Case cases[] = {
      {"\"WorldOfTanks.exe\",\"12345\",\"Console\",\"1\",\"2,345,678 K\"\r\n", true},
      {"\r\n  \t\"WorldOfTanks.exe\",\"12345\",\"Console\",\"1\",\"1 K\"\r\n", true},
      {"\"WORLDOFTANKS.EXE\",\"7\",\"Console\",\"1\",\"1 K\"", true},
      {"\"worldoftanks.exe\"", true},
      {"other line\n\"WorldOfTanks.exe\",\"7\"\n", true},
      {"INFO: No tasks are running which match the specified criteria.\r\n", false},
      {"\"WorldOfTanksX.exe\",\"12345\",\"Console\",\"1\",\"1 K\"\r\n", false},
      {"\"worldoftanks.exe", false},
      {"WorldOfTanks.exe,12345,Console,1,1 K", false},
      {"x \"WorldOfTanks.exe\",\"1\"", false},
      {"\xFF\"WorldOfTanks.exe\",\"1\"", false},
      {"\xFF\n\"WorldOfTanks.exe\",\"1\"", true},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tasklist_lists_image(c.output, "WorldOfTanks.exe"), c.listed) << c.output;
  }
}

}  // namespace
}  // namespace murv
