/*
 * Checks drive_root, which maps a drive letter to its folder under a Wine prefix's dosdevices,
 * using a WineMachine built in the fixture's temporary folder. Letters match in either case. A
 * non-letter, a missing entry or a file in place of the folder gives none. Without a usable
 * WINEPREFIX, the prefix is .wine under HOME.
 */
#include "base/platform/system.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv::platform {
namespace {

using test::ScopedEnv;
using test::TempDirTest;
using test::WineMachine;

class DrivesTest : public TempDirTest {
 protected:
  // temp_ belongs to the base fixture, which is constructed before this member, so its path is
  // ready here.
  WineMachine machine_{temp_.path()};
};

TEST_F(DrivesTest, ADriveIsAFolderOfTheWinePrefix) {
  const std::filesystem::path c = machine_.add_drive('C');
  // The drive folder is the lowercase letter followed by a colon under dosdevices, so 'C' maps to
  // c:.
  EXPECT_EQ(c, machine_.prefix() / "dosdevices" / "c:");
  EXPECT_EQ(drive_root('C'), c);
  EXPECT_EQ(drive_root('c'), c);
  EXPECT_EQ(drive_root('D'), std::nullopt);  // no such drive
  // Only letters name drives: a digit or the colon itself gives none.
  EXPECT_EQ(drive_root('1'), std::nullopt);
  EXPECT_EQ(drive_root(':'), std::nullopt);
}

TEST_F(DrivesTest, AFileInPlaceOfTheDriveFolderIsNoDrive) {
  // A regular file named e: does not count as a drive; only a folder does.
  test::write_file(machine_.prefix() / "dosdevices" / "e:", "not a folder");
  EXPECT_EQ(drive_root('E'), std::nullopt);
}

TEST_F(DrivesTest, WithoutWinePrefixTheDefaultPrefixInHomeIsUsed) {
  const std::filesystem::path default_drive = machine_.home() / ".wine" / "dosdevices" / "c:";
  std::filesystem::create_directories(default_drive);
  // An unset WINEPREFIX and an empty one are treated alike, both falling back to HOME/.wine.
  for (const std::optional<std::string>& prefix :
       {std::optional<std::string>(), std::optional<std::string>("")}) {
    ScopedEnv no_prefix("WINEPREFIX", prefix);
    EXPECT_EQ(drive_root('C'), default_drive) << "WINEPREFIX: " << prefix.value_or("(unset)");
  }
  ScopedEnv no_prefix("WINEPREFIX", std::nullopt);
  ScopedEnv no_home("HOME", std::nullopt);
  // With neither WINEPREFIX nor HOME there is no prefix to look in, so the drive is not found even
  // though its folder exists.
  EXPECT_EQ(drive_root('C'), std::nullopt);
}

}  // namespace

namespace {

using test::ScopedEnv;
using SteamRegistryTest = test::TempDirTest;
using Paths = std::vector<std::filesystem::path>;

TEST_F(SteamRegistryTest, TheNativeSteamRootsStandInForTheRegistry) {
  ScopedEnv home("HOME", temp_.path().string());
  EXPECT_EQ(steam_registry_roots(), Paths{});

  const std::filesystem::path dot_steam = temp_.make_dir(".steam/steam");
  EXPECT_EQ(steam_registry_roots(), Paths{dot_steam});

  const std::filesystem::path local = temp_.make_dir(".local/share/Steam");
  EXPECT_EQ(steam_registry_roots(), (Paths{local, dot_steam}));
}

TEST_F(SteamRegistryTest, ASteamRootThatIsAFileOrAnUnsetHomeGivesNoRoot) {
  temp_.write(".local/share/Steam", "not a folder");
  {
    ScopedEnv home("HOME", temp_.path().string());
    EXPECT_EQ(steam_registry_roots(), Paths{});
  }
  ScopedEnv no_home("HOME", std::nullopt);
  EXPECT_EQ(steam_registry_roots(), Paths{});
}

}  // namespace
}  // namespace murv::platform
