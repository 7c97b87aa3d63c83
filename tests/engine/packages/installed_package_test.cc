/*
 * Tests where an installed mod and its cached copy are placed, and how the installed version is
 * read back. The mod path is built as <game folder>/mods/<game version>/com.murv.client.wotmod.
 * The cache folder lies below LOCALAPPDATA, then XDG_DATA_HOME, and otherwise below the working
 * folder, which the tests control with test::ScopedEnv. installed_mod_version is tested against
 * packages written at the mod's path in a temporary game folder.
 */
#include "engine/packages/installed_package.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

TEST(InstalledPackagePaths, AreBuiltBelowTheGameFolder) {
  const GameInfo game{"/games/World_of_Tanks", "1.28.0.0"};
  EXPECT_EQ(mods_version_dir(game), "/games/World_of_Tanks/mods/1.28.0.0");
  EXPECT_EQ(installed_mod_path(game), "/games/World_of_Tanks/mods/1.28.0.0/com.murv.client.wotmod");
}

TEST(InstalledPackagePaths, CacheFolderIsBelowTheLocalDataFolder) {
  const test::ScopedEnv local("LOCALAPPDATA", "/data/local");
  EXPECT_EQ(cache_dir(), "/data/local/Murv/updater/cache");
  EXPECT_EQ(cached_mod_path(), "/data/local/Murv/updater/cache/com.murv.client.wotmod");
}

TEST(InstalledPackagePaths, CacheFolderWithoutLocalAppData) {
  // LOCALAPPDATA is cleared for the whole test so that only the fallbacks are left. The inner
  // braces end the XDG setting before HOME is cleared too.
  const test::ScopedEnv local("LOCALAPPDATA", std::nullopt);
  {
    const test::ScopedEnv xdg("XDG_DATA_HOME", "/home/user/.local/share");
    EXPECT_EQ(cache_dir(), "/home/user/.local/share/Murv/updater/cache");
  }
  // With no local data folder to be had at all, the cache lies below the working folder.
  const test::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  const test::ScopedEnv home("HOME", std::nullopt);
  EXPECT_TRUE(cache_dir().is_relative());
  EXPECT_EQ(cache_dir(), "./Murv/updater/cache");
  EXPECT_EQ(cached_mod_path(), "./Murv/updater/cache/com.murv.client.wotmod");
}

class InstalledModVersion : public test::TempDirTest {
 protected:
  // The temporary folder serves as the game folder, so install writes exactly where
  // installed_mod_path points.
  GameInfo game_{temp_.path(), "1.28.0.0"};
  void install(std::string_view bytes) const {
    temp_.write("mods/1.28.0.0/com.murv.client.wotmod", bytes);
  }
};

TEST_F(InstalledModVersion, IsTheInstalledPackagesVersion) {
  install(test::package_of("com.murv.client", "0.3.1"));
  EXPECT_EQ(installed_mod_version(game_), "0.3.1");
}

// The manifest id is not checked: any package at the mod's path supplies its version.
TEST_F(InstalledModVersion, ComesFromWhateverPackageHasTheName) {
  install(test::package_of("net.openwg.gameface", "1.2.2"));
  EXPECT_EQ(installed_mod_version(game_), "1.2.2");
}

// The steps build on one another in the same folder: first no mods folder, then an empty one, then
// a damaged package, then an empty file, then a folder in place of the file. Every one of them
// gives no version and raises no error.
TEST_F(InstalledModVersion, IsAbsentWhenTheFileIsMissingOrUnreadable) {
  EXPECT_EQ(installed_mod_version(game_), std::nullopt) << "no mods folder";
  temp_.make_dir("mods/1.28.0.0");
  EXPECT_EQ(installed_mod_version(game_), std::nullopt) << "no package";

  std::string damaged = test::package_of("com.murv.client", "0.3.0");
  test::flip_byte(damaged, "<version>");
  install(damaged);
  EXPECT_EQ(installed_mod_version(game_), std::nullopt) << "damaged package";

  install("");
  EXPECT_EQ(installed_mod_version(game_), std::nullopt) << "empty file";

  // The file is removed first, because a folder cannot be made under a name a file already holds.
  std::filesystem::remove(installed_mod_path(game_));
  temp_.make_dir("mods/1.28.0.0/com.murv.client.wotmod");
  EXPECT_EQ(installed_mod_version(game_), std::nullopt) << "a folder of that name";
}

}  // namespace
}  // namespace murv
