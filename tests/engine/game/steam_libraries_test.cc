/*
 * Tests finding Steam libraries. vdf_path_value reads one line of libraryfolders.vdf. steam_roots
 * lists the Steam folders, steam_library_folders expands roots into library folders, and
 * steam_candidates keeps the game folders that exist in them. A WineMachine in a temporary folder
 * supplies the home folder, the drives and the environment.
 */
#include "engine/game/steam_libraries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using test::write_file;
using Paths = std::vector<std::filesystem::path>;
using Maybe = std::optional<std::string>;

TEST(VdfPathValue, ReadsOnlyPathKeys) {
  struct Case {
    std::string line;
    Maybe expected;
  };
  // The key must be exactly "path", in any case. The value is the next quoted piece that is not
  // empty, left untrimmed, with each doubled backslash read as one; in "C:\\\Lib" the first pair
  // gives one backslash and the lone one stays, giving C:\\Lib.
  const Case cases[] = {
      {R"(		"path"		"D:\\Games\\SteamLibrary")", R"(D:\Games\SteamLibrary)"},
      {R"(		"Path"		"D:\\Games\\SteamLibrary")", R"(D:\Games\SteamLibrary)"},
      {R"(		"path "		"D:\\Games\\SteamLibrary")", std::nullopt},
      {R"(		"label"		"")", std::nullopt},
      {R"(		"path")", std::nullopt},
      {R"(		"path"		"  /home/user/lib ")", "  /home/user/lib "},  // untrimmed
      {R"(		"path"	""	"E:\\Lib")", R"(E:\Lib)"},  // empty pieces are skipped
      {R"("path" "\\\\server\\share")", R"(\\server\share)"},
      {R"("path" "C:\\\Lib")", R"(C:\\Lib)"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vdf_path_value(c.line), c.expected) << "line: " << c.line;
  }
}

class SteamLibrariesTest : public test::TempDirTest {
 protected:
  test::WineMachine machine_{temp_.path()};
};

TEST_F(SteamLibrariesTest, RootsComeFromTheRegistryStandInThenProgramFiles) {
  const std::filesystem::path native = machine_.home() / ".local" / "share" / "Steam";
  std::filesystem::create_directories(native);
  const std::filesystem::path c = machine_.add_drive('C');
  machine_.set_env("ProgramFiles(x86)", R"(C:\Program Files (x86))");
  machine_.set_env("ProgramFiles", (temp_ / "pf").string());
  // The native folder comes first. ProgramFiles(x86) maps through drive C, and ProgramFiles is
  // used as a plain folder; each gets Steam appended.
  EXPECT_EQ(steam_roots(),
            (Paths{native, c / "Program Files (x86)" / "Steam", temp_ / "pf" / "Steam"}));
}

TEST_F(SteamLibrariesTest, LibrariesAreRootsThenVdfEntriesThenDriveLibraries) {
  const std::filesystem::path c = machine_.add_drive('C');
  const std::filesystem::path d = machine_.add_drive('D');
  const std::filesystem::path root_a = temp_ / "SteamA";
  const std::filesystem::path root_b = temp_ / "SteamB";
  write_file(root_a / "steamapps" / "libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\Lib\"\n\t}\n"
             "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/native/lib\"\n\t\t\"path\"\t\t\"Q:\\\\NoDrive\"\n"
             "\t}\n}\n");
  write_file(root_b / "steamapps" / "libraryfolders.vdf", "\"path\" \"\xFF\"\n");  // not UTF-8
  // First come the roots as given, duplicates included. Then come each root's vdf entries in file
  // order: D:\\Lib maps to d/Lib, /native/lib is kept, and Q has no drive. root_a's entries appear
  // twice because root_a is given twice, and root_b's unreadable vdf adds none. Last comes each
  // drive's SteamLibrary, C then D, though neither was created.
  EXPECT_EQ(steam_library_folders({root_a, root_b, root_a}),
            (Paths{root_a, root_b, root_a, d / "Lib", "/native/lib", d / "Lib", "/native/lib",
                   c / "SteamLibrary", d / "SteamLibrary"}));
}

TEST_F(SteamLibrariesTest, CandidatesAreTheLibrariesThatHoldTheGame) {
  const std::filesystem::path c = machine_.add_drive('C');
  const std::filesystem::path d = machine_.add_drive('D');
  const std::filesystem::path native = machine_.home() / ".steam" / "steam";
  write_file(native / "steamapps" / "libraryfolders.vdf",
             "\"path\" \"D:\\\\Games\\\\SteamLibrary\"\n");
  const std::filesystem::path in_vdf_library =
      d / "Games" / "SteamLibrary" / "steamapps" / "common" / "World of Tanks";
  const std::filesystem::path in_drive_library =
      c / "SteamLibrary" / "steamapps" / "common" / "World of Tanks";
  std::filesystem::create_directories(in_vdf_library);
  std::filesystem::create_directories(in_drive_library);
  write_file(d / "SteamLibrary" / "steamapps" / "common" / "World of Tanks", "a file");
  // The vdf library's folder comes before the drive library's. D's SteamLibrary "World of Tanks"
  // is a file, so it is dropped.
  EXPECT_EQ(steam_candidates(), (Paths{in_vdf_library, in_drive_library}));
}

}  // namespace
}  // namespace murv
