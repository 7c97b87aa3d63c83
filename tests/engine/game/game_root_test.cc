/*
 * Tests the checks that decide whether a folder holds a usable client. text_says_lesta and
 * path_says_lesta look for markers in file texts and paths, and is_eu_folder judges a path's last
 * name. find_game_exe and check_game_root judge one root in a fixed order, each failure with its
 * own text. resolve_game_folder and next_exe_subfolder choose a root among a folder's subfolders,
 * an EU folder first and otherwise the listing order. write_game_root builds a root that passes
 * unless a case damages it, inside the fixture's temporary folder.
 */
#include "engine/game/game_root.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using GameRootTest = test::TempDirTest;
using test::write_file;
using test::write_game_root;

// Only ASCII capitals are folded, so LESTA and MT match but "Мир танков" does not while "мир
// танков" does. Blanks around the id's text, as in "<id> mt </id>", defeat the match.
TEST(LestaMarkers, TextMarkersFoldOnlyAsciiCapitals) {
  struct Case {
    std::string text;
    bool lesta;
  };
  const Case cases[] = {
      {"<game_info><id>WOT.EU.PRODUCTION</id></game_info>", false},
      {"Published by LESTA Games", true},
      {"<name>мир танков</name>", true},
      {"<name>Мир танков</name>", false},  // Cyrillic capitals are not folded
      {"<ID>MT</ID>", true},
      {"<id> mt </id>", false},
      {"world of tanks", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_says_lesta(c.text), c.lesta) << "text: " << c.text;
  }
}

// A marker counts inside any component and inside a longer word: "Celesta" holds "lesta", so
// /home/Celesta/... is flagged. The Cyrillic folder name gives false.
TEST(LestaMarkers, PathMarkersCountAnywhereInThePath) {
  struct Case {
    std::string path;
    bool lesta;
  };
  const Case cases[] = {
      {"/games/World_of_Tanks_EU", false}, {"/games/Mir_Tankov", true},
      {"/games/WORLD_OF_TANKS_RU", true},  {"/home/Celesta/World_of_Tanks_EU", true},
      {"/games/Lesta/WoT", true},          {"/games/Мир_танков", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(path_says_lesta(c.path), c.lesta) << "path: " << c.path;
  }
}

// Only the last component counts: it is EU in any case, or it holds _eu, as in
// World_of_Tanks_eu_2. "europe" has no underscore and gives false, and "/" and "" have no name at
// all.
TEST(EuFolder, NamesEuOrContainsUnderscoreEu) {
  struct Case {
    std::string path;
    bool eu;
  };
  const Case cases[] = {
      {"/games/World_of_Tanks_EU", true},
      {"/games/eu", true},
      {"/games/EU", true},
      {"/games/WoT_eu", true},
      {"/games/World_of_Tanks_eu_2", true},
      {"/games/europe", false},
      {"/games/World_of_Tanks_NA", false},
      {"/games/EU/World_of_Tanks", false},  // only the last component counts
      {"/games/World_of_Tanks_EU/", true},  // a trailing separator ends no component
      {"/games/eu//", true},
      {"/", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_eu_folder(c.path), c.eu) << "path: " << c.path;
  }
  // A name that is not valid Unicode: bytes outside UTF-8 here, a lone surrogate on Windows.
#ifdef _WIN32
  EXPECT_FALSE(is_eu_folder(std::wstring(L"/games/W_EU") + wchar_t(0xDC00)));
#else
  // A name that cannot be read as Unicode gives false rather than an error.
  EXPECT_FALSE(is_eu_folder("/games/W_EU\xFF"));
#endif
}

// The path comes back as it was given, and the version is the one write_game_root put in
// version.xml.
TEST_F(GameRootTest, ACompleteRootGivesItsPathAndVersion) {
  const std::filesystem::path root = temp_ / "World_of_Tanks_EU";
  write_game_root(root, "1.22.0.1");
  const Result<GameInfo> game = check_game_root(root);
  ASSERT_TRUE(game.has_value()) << game.error();
  EXPECT_EQ(game->path, root);
  EXPECT_EQ(game->version, "1.22.0.1");
}

TEST_F(GameRootTest, TheExecutableMayBeInWin64Only) {
  const std::filesystem::path root = temp_ / "WoT";
  write_game_root(root, "1.22.0", /*exe_in_win64=*/true);
  // With no executable in the root, the one in win64 is taken, and the root still passes its
  // check.
  EXPECT_EQ(find_game_exe(root), root / "win64" / "WorldOfTanks.exe");
  const Result<GameInfo> game = check_game_root(root);
  ASSERT_TRUE(game.has_value()) << game.error();
  EXPECT_EQ(game->version, "1.22.0");
}

TEST_F(GameRootTest, FindGameExePrefersTheRootAndWantsAFile) {
  const std::filesystem::path root = temp_ / "WoT";
  write_file(root / "WorldOfTanks.exe", "MZ");
  write_file(root / "win64" / "WorldOfTanks.exe", "MZ");
  // When both places hold the executable, the root's own copy wins.
  EXPECT_EQ(find_game_exe(root), root / "WorldOfTanks.exe");
  const std::filesystem::path folder_named_exe = temp_.make_dir("Other/WorldOfTanks.exe");
  // A folder named like the executable is not accepted, so the lookup gives no path.
  EXPECT_EQ(find_game_exe(folder_named_exe.parent_path()), std::nullopt);
}

// Each row builds a root, changes one thing and expects the check's text.
TEST_F(GameRootTest, RootChecksGiveTheirTextsInOrder) {
  struct Case {
    std::string name;
    std::string folder;  // below the temporary folder
    // Capture-free lambdas convert to this plain function pointer, so each row can hold its own
    // damage.
    void (*damage)(const std::filesystem::path& root);
    std::string_view text;
  };
  const auto none = [](const std::filesystem::path&) {};
  // The texts show which check runs first. The "lesta parent" root is complete but its path has a
  // marker, so the path check comes before the file checks. A missing folder and a plain file both
  // fail as not a folder. A version.xml that cannot be read as text counts as missing. A marker in
  // version.xml or game_info.xml is caught after the files are found. A version with one dot,
  // 1.22, fails as no version number.
  const Case cases[] = {
      {"lesta parent", "Celesta/World_of_Tanks_EU", none, LESTA_CLIENT_TEXT},
      {"missing folder", "gone",
       [](const std::filesystem::path& root) { std::filesystem::remove_all(root); },
       NOT_A_FOLDER_TEXT},
      {"a file", "file",
       [](const std::filesystem::path& root) {
         std::filesystem::remove_all(root);
         write_file(root, "x");
       },
       NOT_A_FOLDER_TEXT},
      {"no executable", "no_exe",
       [](const std::filesystem::path& root) {
         std::filesystem::remove(root / "WorldOfTanks.exe");
       },
       NO_GAME_EXE_TEXT},
      {"no version.xml", "no_version",
       [](const std::filesystem::path& root) { std::filesystem::remove(root / "version.xml"); },
       NO_VERSION_XML_TEXT},
      {"UTF-16 version.xml", "utf16",
       [](const std::filesystem::path& root) {
         // The length 18 is passed because the bytes hold zeros that would end a plain string
         // literal.
         write_file(root / "version.xml", std::string("\xFF\xFE<\0v\0>\0"
                                                      "1\0.\0"
                                                      "2\0.\0"
                                                      "3\0",
                                                      18));
       },
       NO_VERSION_XML_TEXT},
      {"lesta version.xml", "lesta_version",
       [](const std::filesystem::path& root) {
         write_file(root / "version.xml", "<version>v.1.22.0.1 Lesta</version>");
       },
       LESTA_CLIENT_TEXT},
      {"lower-case game_info", "game_info_lower",
       [](const std::filesystem::path& root) {
         write_file(root / "game_info.xml", "<game><name>мир танков</name></game>");
       },
       LESTA_CLIENT_TEXT},
      {"mt id", "game_info_mt",
       [](const std::filesystem::path& root) {
         write_file(root / "game_info.xml", "<game><ID>MT</ID></game>");
       },
       LESTA_CLIENT_TEXT},
      {"one-dot version", "short_version",
       [](const std::filesystem::path& root) {
         write_file(root / "version.xml", "<version>1.22</version>");
       },
       NO_VERSION_NUMBER_TEXT},
  };
  for (const Case& c : cases) {
    // Each row has its own folder, so one row's damage cannot leak into the next.
    const std::filesystem::path root = temp_ / c.folder;
    write_game_root(root);
    c.damage(root);
    const Result<GameInfo> game = check_game_root(root);
    ASSERT_FALSE(game.has_value()) << c.name;
    EXPECT_EQ(game.error(), c.text) << c.name;
  }
}

TEST_F(GameRootTest, RootsThatPassTheirChecks) {
  struct Case {
    std::string name;
    std::string version_xml;
    std::optional<std::string> game_info_xml;
    std::string version;
  };
  const Case cases[] = {
      {"no game_info.xml", "<version> v.1.22.0.1 #567</version>", std::nullopt, "1.22.0.1"},
      {"capital Cyrillic in game_info.xml", "<version>1.22.0</version>",
       "<game><name>Мир танков</name></game>", "1.22.0"},
      {"unreadable game_info.xml", "<version>1.22.0</version>",
       "\xFF\xFE"
       "lesta",
       "1.22.0"},
      {"capital tags", "<VERSION>v.1.23.1.0</VERSION>", std::nullopt, "1.23.1.0"},
      {"build after the version", "<version>v.1.22.0.1 #8876</version><build>1.2.3</build>",
       std::nullopt, "1.22.0.1"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path root = temp_ / "World_of_Tanks_EU";
    // Every row reuses one folder, so it is cleared first; otherwise an earlier row's
    // game_info.xml would remain.
    std::filesystem::remove_all(root);
    write_game_root(root);
    write_file(root / "version.xml", c.version_xml);
    if (c.game_info_xml) {
      write_file(root / "game_info.xml", *c.game_info_xml);
    }
    const Result<GameInfo> game = check_game_root(root);
    ASSERT_TRUE(game.has_value()) << c.name << ": " << game.error();
    EXPECT_EQ(game->version, c.version) << c.name;
  }
}

// The names of the folder's subfolders in the order that the file system lists them.
std::vector<std::string> listing_order(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST_F(GameRootTest, AFolderOfClientsResolvesToItsEuClient) {
  const std::filesystem::path games = temp_.make_dir("Games");
  write_game_root(games / "World_of_Tanks_NA", "1.22.0.1");
  write_game_root(games / "World_of_Tanks_ASIA", "1.22.0.2");
  write_game_root(games / "World_of_Tanks_EU", "1.22.0.3");
  const Result<GameInfo> game = resolve_game_folder(games);
  ASSERT_TRUE(game.has_value()) << game.error();
  // The EU folder wins even though it was written last and the NA and ASIA folders pass too.
  EXPECT_EQ(game->path, games / "World_of_Tanks_EU");
  EXPECT_EQ(game->version, "1.22.0.3");
}

TEST_F(GameRootTest, WithoutAnEuClientTheListingOrderDecides) {
  const std::filesystem::path games = temp_.make_dir("Games");
  write_game_root(games / "World_of_Tanks_NA");
  write_game_root(games / "World_of_Tanks_ASIA");
  temp_.make_dir("Games/Empty");
  const std::vector<std::string> order = listing_order(games);
  // Empty has no executable and is never chosen, so the expected folder is the first other name in
  // the listing.
  const std::string first = *std::find_if(order.begin(), order.end(),
                                          [](const std::string& name) { return name != "Empty"; });
  const Result<GameInfo> game = resolve_game_folder(games);
  ASSERT_TRUE(game.has_value()) << game.error();
  EXPECT_EQ(game->path, games / first);
}

TEST_F(GameRootTest, ASubfolderThatFailsItsCheckIsPassedOver) {
  const std::filesystem::path games = temp_.make_dir("Games");
  write_game_root(games / "World_of_Tanks_EU");
  write_file(games / "World_of_Tanks_EU" / "version.xml", "<version>1.22</version>");
  write_game_root(games / "World_of_Tanks_NA", "1.22.0.7");
  const Result<GameInfo> game = resolve_game_folder(games);
  ASSERT_TRUE(game.has_value()) << game.error();
  // The EU folder fails its version check with "1.22", so the search moves on to NA instead of
  // failing.
  EXPECT_EQ(game->path, games / "World_of_Tanks_NA");
}

TEST_F(GameRootTest, ResolveReportsTheRootsOwnFailure) {
  // A Lesta client below a folder that is no root: the user picked the wrong folder, and is told
  // so.
  const std::filesystem::path games = temp_.make_dir("Games");
  write_game_root(games / "Tanks");
  write_file(games / "Tanks" / "version.xml", "<version>v.1.22.0.1 lesta</version>");
  // The subfolder's Lesta version is not reported; the folder itself has no executable, and that
  // is its failure.
  EXPECT_EQ(resolve_game_folder(games), fail(std::string(NO_GAME_EXE_TEXT)));

  // A root with its own executable is not searched below, so its own reason is shown.
  const std::filesystem::path broken = temp_ / "Broken";
  write_game_root(broken);
  std::filesystem::remove(broken / "version.xml");
  write_game_root(broken / "World_of_Tanks_EU");
  // Broken has its own executable, so its missing version.xml is the answer and the complete EU
  // root below it is never tried.
  EXPECT_EQ(resolve_game_folder(broken), fail(std::string(NO_VERSION_XML_TEXT)));

  // A Lesta folder is not searched below either.
  const std::filesystem::path lesta = temp_.make_dir("Lesta");
  write_game_root(lesta / "World_of_Tanks_EU");
  // A marker in the folder's own path fails it before any subfolder is looked at.
  EXPECT_EQ(resolve_game_folder(lesta), fail(std::string(LESTA_CLIENT_TEXT)));

  EXPECT_EQ(resolve_game_folder(temp_ / "missing"), fail(std::string(NOT_A_FOLDER_TEXT)));
  // An empty path fails like a missing folder.
  EXPECT_EQ(resolve_game_folder(""), fail(std::string(NOT_A_FOLDER_TEXT)));
}

TEST_F(GameRootTest, NextExeSubfolderSkipsFilesAndFoldersWithoutTheExecutable) {
  const std::filesystem::path games = temp_.make_dir("Games");
  write_game_root(games / "A");
  write_game_root(games / "B", "1.22.0", /*exe_in_win64=*/true);
  temp_.make_dir("Games/NoExe");
  write_file(games / "notes.txt", "x");
  std::filesystem::directory_iterator listing(games);
  std::vector<std::filesystem::path> found;
  // The helper advances the shared listing and returns each subfolder whose executable is in the
  // root or in win64, passing over NoExe and the plain file.
  while (auto subfolder = next_exe_subfolder(listing)) {
    found.push_back(*subfolder);
  }
  // Sorting removes the listing order, which is not fixed.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::filesystem::path>{games / "A", games / "B"}));
  // Once the listing is used up, further calls keep giving no path.
  EXPECT_EQ(next_exe_subfolder(listing), std::nullopt);
}

}  // namespace
}  // namespace murv
