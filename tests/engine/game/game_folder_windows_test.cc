// The game search on Windows itself: the drives are the system's own, the canonical form is the
// final-path name with \\?\, and Steam's folder comes from the registry through reg.exe.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/platform/processes.h"
#include "engine/game/game_folder.h"
#include "engine/game/steam_libraries.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The test writes a client into C:\Games on the real drive, and the search with no stored folder
// must find it there.
TEST(WindowsGameSearch, FindsTheGameInTheGamesFolderOfDriveC) {
  const test::DriveCFolder games(L"C:\\Games");
  // A Games folder that is already there could hold another client and change which folder is
  // found, so the test stops first.
  ASSERT_FALSE(fs::exists(games.path())) << "drive C already has a Games folder";
  test::write_game_root(games.path() / "World_of_Tanks_EU", "1.22.0.1");

  const Result<GameInfo> game = find_game_folder(std::nullopt);
  ASSERT_TRUE(game) << game.error();
  EXPECT_EQ(game->path, fs::path(L"\\\\?\\C:\\Games\\World_of_Tanks_EU"));
  EXPECT_EQ(game->version, "1.22.0.1");
  EXPECT_EQ(display_path(game->path), "C:\\Games\\World_of_Tanks_EU");
}

TEST(WindowsGameSearch, AStoredFolderWithCyrillicLettersIsUsedAsItStands) {
  const test::TempDir temp;
  const fs::path root = temp / L"Ігри" / L"Світ танків";
  test::write_game_root(root, "1.23.0.0");
  const std::string stored = display_path(root);

  const Result<GameInfo> game = find_game_folder(stored);
  ASSERT_TRUE(game) << game.error();
  EXPECT_EQ(game->path, root);
  EXPECT_EQ(game->version, "1.23.0.0");
}

TEST(WindowsGameSearch, SteamsFolderComesFromTheRegistryValue) {
  const test::TempDir temp;
  const fs::path steam = temp / "Steam";
  test::write_game_root(steam / "steamapps" / "common" / "World of Tanks", "1.24.0.0");
  const std::string key = R"(HKCU\Software\Valve\Steam)";
  // reg writes what it is given; Steam itself keeps the folder with "/".
  std::string value = display_path(steam);
  // Every backslash becomes "/", so the value holds the folder with forward slashes, and
  // steam_roots must still give back a path equal to steam.
  std::replace(value.begin(), value.end(), '\\', '/');
  ASSERT_EQ(platform::run_captured("reg", Args{"add", key, "/v", "SteamPath", "/d", value, "/f"})
                ->exit_code,
            0);

  const std::vector<fs::path> roots = steam_roots();
  ASSERT_FALSE(roots.empty());
  // The registry's folder must come first among the roots.
  EXPECT_EQ(roots.front(), steam);
  const std::vector<fs::path> candidates = steam_candidates();
  EXPECT_NE(std::find(candidates.begin(), candidates.end(),
                      steam / "steamapps" / "common" / "World of Tanks"),
            candidates.end());
  (void)platform::run_captured("reg", Args{"delete", key, "/f"});
}

}  // namespace
}  // namespace murv
