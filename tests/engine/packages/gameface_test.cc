#include "engine/packages/gameface.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

// Each path is numbered by the count already in the list, so the third version gets
// "mods/p2.wotmod". The versions keep the order given, and the tie cases below depend on that
// order.
std::vector<GamefacePackage> packages_of(std::vector<std::string> versions) {
  std::vector<GamefacePackage> packages;
  for (std::string& version : versions) {
    packages.push_back({"mods/p" + std::to_string(packages.size()) + ".wotmod", version});
  }
  return packages;
}

class GamefaceSearch : public test::TempDirTest {
 protected:
  // Made when the fixture is built, so every test starts with an empty version folder under the
  // temporary game folder.
  std::filesystem::path mods_ = temp_.make_dir("mods/1.28.0.0");

  // The relative path may include sub-folders, as in "a/b/c/deep.wotmod", which the depth tests
  // need.
  void put(const std::string& relative, std::string_view id, std::string_view version) const {
    temp_.write("mods/1.28.0.0/" + relative, test::package_of(id, version));
  }

  // The found packages as "<path below the mods folder> <version>", sorted: the listing order
  // is the file system's. The path is written with "/" on every system (Windows' own separator
  // is "\").
  std::vector<std::string> found() const {
    std::vector<std::string> lines;
    for (const GamefacePackage& package : find_gameface_packages(mods_)) {
      // lexically_relative strips the mods folder, so "x/gf.wotmod" is compared rather than a
      // temporary absolute path.
      lines.push_back(package.path.lexically_relative(mods_).generic_string() + " " +
                      package.version);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

// Depth counts folders below the mods folder: a/b/c is three and is searched, while a/b/c/d is
// four and is not. Only the manifest id decides which files count, compared whole without regard
// to case, so a file named after Gameface with another id is left out, as are ids that merely
// start with it. An archive that cannot be read, or one with no id, is skipped without ending the
// search.
TEST_F(GamefaceSearch, FindsPackagesByIdDownToThreeFoldersBelow) {
  put("top.wotmod", "net.openwg.gameface", "1.2.0");
  put("a/b/c/deep.wotmod", "net.openwg.gameface", "1.2.3");
  put("a/b/c/d/too_deep.wotmod", "net.openwg.gameface", "9.0.0");
  put("Mixed.WotMod", "NET.OpenWG.Gameface", "1.2.1");
  put("any_name.wotmod", "net.openwg.gameface", "1.1.0");
  put("net.openwg.gameface_1.2.2.wotmod", "com.other.mod", "1.2.2");
  put("longer.wotmod", "net.openwg.gameface.extra", "5.0.0");
  put("padded.wotmod", "net.openwg.gameface2", "5.0.0");
  put("not_a_package.zip", "net.openwg.gameface", "5.0.0");
  put("no_id.wotmod", "", "5.0.0");
  temp_.write("mods/1.28.0.0/broken.wotmod", "not a zip archive");
  // A folder named like a package is searched like any folder.
  put("folder.wotmod/inside.wotmod", "net.openwg.gameface", "1.2.4");

  EXPECT_EQ(found(), (std::vector<std::string>{
                         "Mixed.WotMod 1.2.1",
                         "a/b/c/deep.wotmod 1.2.3",
                         "any_name.wotmod 1.1.0",
                         "folder.wotmod/inside.wotmod 1.2.4",
                         "top.wotmod 1.2.0",
                     }));
}

TEST_F(GamefaceSearch, PathsAreTheFolderTheSubFoldersAndTheName) {
  put("x/gf.wotmod", "net.openwg.gameface", "1.2.2");
  const std::vector<GamefacePackage> packages = find_gameface_packages(mods_);
  ASSERT_EQ(packages.size(), 1u);
  EXPECT_EQ(packages[0].path, mods_ / "x" / "gf.wotmod");
  EXPECT_EQ(packages[0].version, "1.2.2");
}

// The same file is listed twice, once through the file link and once through the folder link, each
// under its own path. The "self" and "up" links lead to folders already on the way down, so they
// add nothing.
TEST_F(GamefaceSearch, FollowsLinksButNotBackUp) {
  put("gf.wotmod", "net.openwg.gameface", "1.2.2");
  const std::filesystem::path elsewhere = temp_.make_dir("elsewhere/inner");
  temp_.write("elsewhere/inner/linked.wotmod", test::package_of("net.openwg.gameface", "1.3.0"));
  std::filesystem::create_directory_symlink(temp_ / "elsewhere", mods_ / "link");
  std::filesystem::create_symlink(temp_ / "elsewhere/inner/linked.wotmod", mods_ / "file.wotmod");
  // Links back to the folder itself and to one above it would list the same packages again.
  std::filesystem::create_directory_symlink(mods_, mods_ / "self");
  std::filesystem::create_directory_symlink(temp_ / "elsewhere", elsewhere / "up");

  EXPECT_EQ(found(), (std::vector<std::string>{
                         "file.wotmod 1.3.0",
                         "gf.wotmod 1.2.2",
                         "link/inner/linked.wotmod 1.3.0",
                     }));
}

// A missing folder gives an empty list, so there is no best version and an install is needed. A
// path that names a file gives nothing either.
TEST_F(GamefaceSearch, MissingOrUnlistableFolderGivesNothing) {
  const std::vector<GamefacePackage> none = find_gameface_packages(temp_ / "mods/1.29.0.0");
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(best_gameface_version(none));
  EXPECT_TRUE(gameface_needs_install(none, "1.2.2"));

  put("gf.wotmod", "net.openwg.gameface", "1.2.2");
  EXPECT_TRUE(find_gameface_packages(mods_ / "gf.wotmod").empty()) << "a file, not a folder";
}

// Entries already in the list stay first, and found packages follow them.
TEST_F(GamefaceSearch, ScanAppendsToTheGivenList) {
  put("a/gf.wotmod", "net.openwg.gameface", "1.2.2");
  std::vector<GamefacePackage> list = packages_of({"0.1.0"});
  scan_gameface_packages(mods_, 0, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].version, "0.1.0");
  EXPECT_EQ(list[1].version, "1.2.2");

  // Started at the deepest level, the scan examines the folder's files but enters no sub-folder.
  std::vector<GamefacePackage> deepest;
  scan_gameface_packages(mods_, GAMEFACE_SEARCH_DEPTH, deepest);
  EXPECT_TRUE(deepest.empty());
  scan_gameface_packages(mods_ / "a", GAMEFACE_SEARCH_DEPTH, deepest);
  EXPECT_EQ(deepest.size(), 1u);
}

TEST(GamefaceVersion, BestIsTheHighestAndTheLaterOfEqualOnes) {
  struct Case {
    std::vector<std::string> versions;
    std::optional<std::string> best;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"1.2.1"}, "1.2.1"},
      {{"1.2.1", "1.3.0", "1.2.2"}, "1.3.0"},
      {{"1.10.0", "1.9.0"}, "1.10.0"},
      {{"1.2.2", "1.2.2.0"}, "1.2.2.0"},
      {{"1.2.2.0", "1.2.2"}, "1.2.2"},
      {{"01.2.2", "1.2.2", "1.0.0"}, "1.2.2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(best_gameface_version(packages_of(c.versions)), c.best)
        << testing::PrintToString(c.versions);
  }
}

TEST(GamefaceVersion, NeededWhenNoneOrOnlyOlderOnesAreThere) {
  struct Case {
    std::vector<std::string> versions;
    bool needed;
  };
  const Case cases[] = {
      {{}, true},
      {{"1.2.1"}, true},
      {{"1.2.1", "1.0.0"}, true},
      {{"1.2.2"}, false},
      {{"1.2.2.0"}, false},
      {{"1.3.0"}, false},
      {{"1.2.1", "1.2.2"}, false},
      {{"1.3.0", "1.2.1"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gameface_needs_install(packages_of(c.versions), "1.2.2"), c.needed)
        << testing::PrintToString(c.versions);
  }
}

}  // namespace
}  // namespace murv
