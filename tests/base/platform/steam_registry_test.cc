/*
 * Checks steam_registry_roots against a temporary HOME. It lists each existing Steam folder,
 * .local/share/Steam ahead of .steam/steam, skips a root that is a file, and gives nothing when
 * HOME is unset.
 */
#include "base/platform/steam_registry.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv::platform {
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
  // The order comes from the function, not from creation: local was made second but is listed
  // first.
  EXPECT_EQ(steam_registry_roots(), (Paths{local, dot_steam}));
}

TEST_F(SteamRegistryTest, ASteamRootThatIsAFileOrAnUnsetHomeGivesNoRoot) {
  temp_.write(".local/share/Steam", "not a folder");
  {
    ScopedEnv home("HOME", temp_.path().string());
    EXPECT_EQ(steam_registry_roots(), Paths{});
  }
  // HOME is removed only after the scope above has ended and restored it.
  ScopedEnv no_home("HOME", std::nullopt);
  EXPECT_EQ(steam_registry_roots(), Paths{});
}

}  // namespace
}  // namespace murv::platform
