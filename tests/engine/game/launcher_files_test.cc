/*
 * Tests the search of launcher files for game paths. scan_drive_paths picks drive-letter paths
 * that name the game out of any text. scan_launcher_files reads the .xml and .json files below a
 * folder and turns each path into a candidate through the drives. game_center_candidates does this
 * for the ProgramData folder, then the APPDATA folder. The fixture maps drive C to a folder of a
 * temporary WineMachine, or on Windows uses folders on the real drive C.
 */
#include "engine/game/launcher_files.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using test::write_file;
using test::write_game_root;
using Paths = std::vector<std::filesystem::path>;
using Texts = std::vector<std::string>;

TEST(ScanDrivePaths, FindsGameFolderPathsInLauncherTexts) {
  struct Case {
    std::string name;
    std::string text;
    Texts expected;
  };
  // A path begins at a letter, a colon and a backslash; after that, forward slashes become
  // backslashes, while doubled backslashes stay as they are. A run ends at a character outside its
  // set, such as a Cyrillic letter, a colon or a quote, and scanning goes on after it: in
  // C:\x"D:\... the D path is found, but in C:\a:\... the "a" is already used up. Trailing
  // separators and blanks are cut, inner blanks stay, and only runs holding World_of_Tanks in any
  // ASCII case are kept.
  const Case cases[] = {
      {"xml element",
       R"(<path>C:\Games\World_of_Tanks_EU</path>)",
       {R"(C:\Games\World_of_Tanks_EU)"}},
      {"forward slashes after the colon", "<path>C:/Games/World_of_Tanks_EU</path>", {}},
      {"mixed separators",
       R"(<path>C:\Games/World_of_Tanks_EU</path>)",
       {R"(C:\Games\World_of_Tanks_EU)"}},
      {"json escapes stay doubled",
       R"({"path": "D:\\Games\\World_of_Tanks_NA"})",
       {R"(D:\\Games\\World_of_Tanks_NA)"}},
      {"trailing separators and blanks cut",
       R"(<p>e:\WoT\World_of_Tanks_EU\ / </p>)",
       {R"(e:\WoT\World_of_Tanks_EU)"}},
      {"executable path",
       R"("C:\Games\World_of_Tanks_EU\WorldOfTanks.exe")",
       {R"(C:\Games\World_of_Tanks_EU\WorldOfTanks.exe)"}},
      {"blanks inside",
       R"(<p>C:\Program Files\World_of_Tanks 2</p>)",
       {R"(C:\Program Files\World_of_Tanks 2)"}},
      {"marker in any ASCII case", R"(<p>C:\WORLD_OF_TANKS</p>)", {R"(C:\WORLD_OF_TANKS)"}},
      {"other paths are ignored",
       R"(<a>C:\Games\Other</a><b>C:\Games\World_of_Tanks_EU</b>)",
       {R"(C:\Games\World_of_Tanks_EU)"}},
      {"two paths in order",
       R"(D:\World_of_Tanks_NA;C:\World_of_Tanks_EU)",
       {R"(D:\World_of_Tanks_NA)", R"(C:\World_of_Tanks_EU)"}},
      {"a run stops at other characters", R"(C:\Ігри\World_of_Tanks_EU)", {}},
      {"nothing after the backslash", R"(C:\)", {}},
      {"drive letter glued to a word", R"(xC:\World_of_Tanks)", {R"(C:\World_of_Tanks)"}},
      {"scan resumes where a run stopped", R"(C:\a:\World_of_Tanks)", {}},
      {"nested drive path inside a run", R"(C:\x"D:\World_of_Tanks)", {R"(D:\World_of_Tanks)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scan_drive_paths(c.text), c.expected) << c.name << ": " << c.text;
  }
}

// The launcher files in a temporary folder and the games they name on drive C: a drive of the Wine
// PC here, Windows' own drive C there, where the folders that the cases write are the fixture's
// and go with it. Each system takes only one of the two.
class LauncherFilesTest : public test::TempDirTest {
 protected:
#ifdef _WIN32
  // Each drive C folder the cases write must be absent beforehand, so the test never mixes with
  // the machine's own files.
  LauncherFilesTest() {
    for (const test::DriveCFolder* folder : {&games_, &eu_, &na_, &game_center_data_}) {
      EXPECT_FALSE(std::filesystem::exists(folder->path())) << "drive C has " << folder->path();
    }
  }
#endif

  // machine_ is declared before c_, so on Linux add_drive runs on a machine that is already built.
  test::WineMachine machine_{temp_.path()};
#ifdef _WIN32
  std::filesystem::path c_ = L"C:\\";
  const test::DriveCFolder games_{c_ / "Games"};
  const test::DriveCFolder eu_{c_ / "World_of_Tanks_EU"};
  const test::DriveCFolder na_{c_ / "World_of_Tanks_NA"};
  const test::DriveCFolder game_center_data_{c_ / "ProgramData" / "Wargaming.net"};
#else
  std::filesystem::path c_ = machine_.add_drive('C');
#endif
  std::filesystem::path game_center_ = temp_ / "ProgramData" / "Wargaming.net" / "GameCenter";

  // The scan starts at depth 0, the level that the three-level limit counts from.
  Paths scan(const std::filesystem::path& folder) const {
    Paths candidates;
    scan_launcher_files(folder, 0, candidates);
    return candidates;
  }
};

TEST_F(LauncherFilesTest, ANamedFolderOrTheParentOfANamedFileIsACandidate) {
  write_game_root(c_ / "Games" / "World_of_Tanks_EU");
  write_file(game_center_ / "apps.xml",
             R"(<a>C:\Games\World_of_Tanks_EU</a>)"
             R"(<b>C:\Games\World_of_Tanks_EU\WorldOfTanks.exe</b>)"
             R"(<c>C:\Games\World_of_Tanks_NA</c>)"    // missing folder: its parent C:\Games
             R"(<d>C:\Missing\World_of_Tanks_NA</d>)"  // neither exists
             R"(<e>Q:\Games\World_of_Tanks_EU</e>)");  // no drive Q
  // An existing folder is taken as is, and an executable's path gives its existing parent. A
  // missing NA folder gives its parent C:\Games, which exists. A path whose folder and parent are
  // both missing, or whose drive Q is not mapped, adds nothing. Duplicates are kept, in text
  // order.
  EXPECT_EQ(scan(game_center_), (Paths{c_ / "Games" / "World_of_Tanks_EU",
                                       c_ / "Games" / "World_of_Tanks_EU", c_ / "Games"}));
}

TEST_F(LauncherFilesTest, DoubledJsonBackslashesReadAsOneSeparator) {
  write_game_root(c_ / "Games" / "World_of_Tanks_EU");
  write_file(game_center_ / "state.JSON", R"({"install": "C:\\Games\\World_of_Tanks_EU\\"})");
  // The doubled backslashes read as single ones and the trailing one is cut. The upper-case .JSON
  // extension is accepted.
  EXPECT_EQ(scan(game_center_), Paths{c_ / "Games" / "World_of_Tanks_EU"});
}

TEST_F(LauncherFilesTest, OnlyXmlAndJsonFilesOfOneTo512000BytesAreRead) {
  const std::filesystem::path game = c_ / "World_of_Tanks_EU";
  write_game_root(game);
  const std::string line = R"("C:\World_of_Tanks_EU")";
  const auto padded = [&](std::size_t size) {
    // The line is 22 bytes, so padded(512000) adds 511978 newlines to reach exactly 512000 bytes.
    return line + std::string(size - line.size(), '\n');
  };
  struct Case {
    std::string name;
    std::string content;
    bool read;
  };
  // The limit is inclusive: 512000 bytes is read, 512001 is not, and an empty file is not. Only
  // names ending in .xml or .json count, and a file that is not UTF-8 adds nothing at all.
  const Case cases[] = {
      {"a.xml", line, true},
      {"b.json", padded(512000), true},
      {"c.json", padded(512001), false},
      {"d.xml", "", false},
      {"e.txt", line, false},
      {"f.xml.bak", line, false},
      {"g.xml", line + "\xFF", false},  // not UTF-8
  };
  for (const Case& c : cases) {
    const std::filesystem::path folder = temp_ / c.name;
    write_file(folder / c.name, c.content);
    EXPECT_EQ(scan(folder), c.read ? Paths{game} : Paths{}) << c.name;
  }
}

TEST_F(LauncherFilesTest, FilesDownToThreeLevelsBelowTheRootAreRead) {
  write_game_root(c_ / "World_of_Tanks_EU");
  write_game_root(c_ / "World_of_Tanks_NA");
  write_file(game_center_ / "a" / "b" / "c" / "deep.xml", R"(C:\World_of_Tanks_EU)");
  write_file(game_center_ / "a" / "b" / "c" / "d" / "deeper.xml", R"(C:\World_of_Tanks_NA)");
  // deep.xml sits three levels below the root and is read. deeper.xml sits at four levels and is
  // passed over, so NA is not found.
  EXPECT_EQ(scan(game_center_), Paths{c_ / "World_of_Tanks_EU"});
}

TEST_F(LauncherFilesTest, AMissingRootAddsNothing) {
  EXPECT_EQ(scan(temp_ / "missing"), Paths{});
  write_file(temp_ / "file.xml", R"(C:\World_of_Tanks_EU)");
  // A path that is missing or is a file adds nothing and raises no error.
  EXPECT_EQ(scan(temp_ / "file.xml"), Paths{});  // a file is no folder to scan
}

TEST_F(LauncherFilesTest, ProgramDataIsScannedBeforeAppData) {
  write_game_root(c_ / "World_of_Tanks_EU");
  write_game_root(c_ / "World_of_Tanks_NA");
  write_file(temp_ / "AppData" / "Wargaming.net" / "GameCenter" / "x.xml",
             R"(C:\World_of_Tanks_EU)");
  EXPECT_EQ(game_center_candidates(), Paths{});  // both variables unset

  machine_.set_env("APPDATA", (temp_ / "AppData").string());
  machine_.set_env("ProgramData", R"(C:\ProgramData)");  // a drive form maps through the drives
  write_file(c_ / "ProgramData" / "Wargaming.net" / "GameCenter" / "y.json",
             R"(C:\World_of_Tanks_NA)");
  // ProgramData holds a drive path that maps through drive C, while APPDATA is a plain folder of
  // this machine. ProgramData's NA comes first although the AppData file was written earlier.
  EXPECT_EQ(game_center_candidates(), (Paths{c_ / "World_of_Tanks_NA", c_ / "World_of_Tanks_EU"}));
}

}  // namespace
}  // namespace murv
