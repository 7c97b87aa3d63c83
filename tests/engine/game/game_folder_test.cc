/*
 * Tests the search for a game client folder on a fake Wine machine. Candidates come from three
 * sources: client folders in the drives' Games folders, folders named in GameCenter files, and
 * Steam libraries. They are then resolved to canonical folders without repeats, and one is chosen,
 * an EU client first and otherwise the earliest source. The fixture gives drives C and D and
 * helpers that build the canonical paths a search returns; each test writes game roots and source
 * files, may set environment variables, then calls find_game_folder or its parts. A stored folder
 * given to find_game_folder is checked before any search.
 */
#include "engine/game/game_folder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using test::write_file;
using test::write_game_root;
using Paths = std::vector<std::filesystem::path>;

// A PC under Wine with drives C and D; drive C is a link to the prefix's drive_c folder, as Wine
// makes it, so canonical paths differ from the paths that the search starts from.
class GameFolderTest : public test::TempDirTest {
 protected:
  // Members are initialised in declaration order, so machine_ exists before drives C and D are
  // added to it.
  test::WineMachine machine_{temp_.path()};
  std::filesystem::path c_ = machine_.add_drive('C');
  std::filesystem::path d_ = machine_.add_drive('D');

  // Where a folder below drive C ends up after canonicalisation.
  std::filesystem::path real_c(const std::filesystem::path& below) const {
    // canonical resolves the drive link, giving the form in which a search returns its folders.
    return std::filesystem::canonical(c_) / below;
  }
  std::filesystem::path real_d(const std::filesystem::path& below) const {
    return std::filesystem::canonical(d_) / below;
  }

  std::filesystem::path game_center() const {
    return c_ / "ProgramData" / "Wargaming.net" / "GameCenter";
  }
  // Without this the files below game_center() are not read, as the second source-B test shows
  // before calling it.
  void use_game_center() { machine_.set_env("ProgramData", R"(C:\ProgramData)"); }

  std::filesystem::path steam_game(const std::filesystem::path& library) const {
    return library / "steamapps" / "common" / "World of Tanks";
  }

  // Records the error text when no game was found and returns an empty path, so the comparison
  // after it fails as well instead of reading a missing value.
  static std::filesystem::path found_path(const Result<GameInfo>& game) {
    EXPECT_TRUE(game.has_value()) << game.error();
    return game ? game->path : std::filesystem::path();
  }
};

// Only the client-named folder is a candidate: the Other folder and a file with a similar name
// beside it are skipped.
TEST_F(GameFolderTest, SourceAFindsGameFoldersInTheDrivesGamesFolders) {
  write_game_root(d_ / "Games" / "World_of_Tanks_EU", "1.22.0.1");
  temp_.make_dir("wine/drive_d/Games/Other");
  write_file(d_ / "Games" / "world_of_tanks.txt", "a file");
  EXPECT_EQ(drive_games_candidates(), Paths{d_ / "Games" / "World_of_Tanks_EU"});
  const Result<GameInfo> game = find_game_folder(std::nullopt);
  // The candidate keeps the drive path, while the found path is canonical through the drive link.
  EXPECT_EQ(found_path(game), real_d("Games/World_of_Tanks_EU"));
  EXPECT_EQ(game->version, "1.22.0.1");
}

TEST_F(GameFolderTest, SourceBFindsTheFoldersThatGameCenterFilesName) {
  write_game_root(d_ / "Tanks" / "WoT");
  // The file names the launcher XML inside the client, and the folder holding it is what is found;
  // the JSON text doubles each backslash.
  write_file(game_center() / "apps" / "wot" / "state.json",
             R"({"install_path": "D:\\Tanks\\WoT\\World_of_Tanks_Launcher.xml"})");
  write_file(d_ / "Tanks" / "WoT" / "World_of_Tanks_Launcher.xml", "<x/>");
  // Before ProgramData is set the GameCenter file is not read, so the search fails with the
  // general text.
  EXPECT_EQ(find_game_folder(std::nullopt), fail(std::string(GAME_NOT_FOUND_TEXT)));
  use_game_center();
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)), real_d("Tanks/WoT"));
}

TEST_F(GameFolderTest, SourceBAlsoReadsTheGameCenterBelowAppData) {
  write_game_root(c_ / "World_of_Tanks_NA");
  // GameCenter below APPDATA is read too, and here the path stands as XML element text.
  write_file(c_ / "users" / "me" / "AppData" / "Roaming" / "Wargaming.net" / "GameCenter" /
                 "preferences.xml",
             R"(<path>C:\World_of_Tanks_NA</path>)");
  machine_.set_env("APPDATA", R"(C:\users\me\AppData\Roaming)");
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)), real_c("World_of_Tanks_NA"));
}

TEST_F(GameFolderTest, SourceCFindsTheGameInSteamLibraries) {
  const std::filesystem::path steam = machine_.home() / ".local" / "share" / "Steam";
  // Steam under the home folder lists a library by a Windows drive path, which is mapped to drive
  // D.
  write_file(steam / "steamapps" / "libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamGames\"\n\t}\n}\n");
  write_game_root(steam_game(d_ / "SteamGames"), "1.23.0");
  const Result<GameInfo> game = find_game_folder(std::nullopt);
  EXPECT_EQ(found_path(game), real_d("SteamGames/steamapps/common/World of Tanks"));
  EXPECT_EQ(game->version, "1.23.0");
}

TEST_F(GameFolderTest, SourceCFindsTheGameInAProgramFilesSteamAndADriveLibrary) {
  // A Steam below ProgramFiles(x86) is searched with no library file at all.
  write_game_root(steam_game(c_ / "Program Files (x86)" / "Steam"));
  machine_.set_env("ProgramFiles(x86)", R"(C:\Program Files (x86))");
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)),
            real_c("Program Files (x86)/Steam/steamapps/common/World of Tanks"));
  // Once that game is removed, a SteamLibrary folder at the root of drive D is found with nothing
  // pointing to it.
  std::filesystem::remove_all(c_ / "Program Files (x86)");
  write_game_root(steam_game(d_ / "SteamLibrary"));
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)),
            real_d("SteamLibrary/steamapps/common/World of Tanks"));
}

TEST_F(GameFolderTest, TheSameClientThroughTwoSourcesIsOneResult) {
  write_game_root(c_ / "Games" / "World_of_Tanks_NA");
  write_file(game_center() / "apps.xml", R"(<p>C:\Games\World_of_Tanks_NA</p>)");
  use_game_center();
  // Sources A and B name the same folder, so the candidates hold it twice and resolving keeps one.
  const Paths candidates = game_folder_candidates();
  EXPECT_EQ(candidates,
            (Paths{c_ / "Games" / "World_of_Tanks_NA", c_ / "Games" / "World_of_Tanks_NA"}));
  const std::vector<GameInfo> found = resolve_candidates(candidates);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].path, real_c("Games/World_of_Tanks_NA"));
}

TEST_F(GameFolderTest, ResolveCandidatesDropsFailuresAndKeepsOrder) {
  write_game_root(c_ / "B");
  write_game_root(c_ / "A");
  std::filesystem::create_directory_symlink(c_ / "A", c_ / "A_link");
  // missing does not exist and the wine folder is no game root; A_link resolves to A, so A is kept
  // once, and B stays first as the input order is kept.
  const std::vector<GameInfo> found =
      resolve_candidates({c_ / "missing", c_ / "B", c_ / "A_link", temp_ / "wine", c_ / "A"});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].path, real_c("B"));
  EXPECT_EQ(found[1].path, real_c("A"));
}

TEST_F(GameFolderTest, WithoutAnEuClientTheEarlierSourceWins) {
  write_game_root(steam_game(d_ / "SteamLibrary"));       // source C
  write_game_root(c_ / "Clients" / "World_of_Tanks_NA");  // named by source B
  write_file(game_center() / "apps.xml", R"(<p>C:\Clients\World_of_Tanks_NA</p>)");
  use_game_center();
  // With no EU client, the folder named by source B beats the Steam one of source C, and a
  // source-A folder added later beats both.
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)), real_c("Clients/World_of_Tanks_NA"));
  write_game_root(d_ / "Games" / "World_of_Tanks_ASIA");  // source A
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)), real_d("Games/World_of_Tanks_ASIA"));
}

TEST_F(GameFolderTest, AnEuClientWinsOverEarlierSources) {
  write_game_root(c_ / "Games" / "World_of_Tanks_NA");
  write_game_root(c_ / "Clients" / "World_of_Tanks_EU");
  // The file names the executable inside the client; the EU client wins over the NA client that
  // source A offers.
  write_file(game_center() / "apps.xml", R"(<p>C:\Clients\World_of_Tanks_EU\WorldOfTanks.exe</p>)");
  use_game_center();
  EXPECT_EQ(found_path(find_game_folder(std::nullopt)), real_c("Clients/World_of_Tanks_EU"));
}

TEST_F(GameFolderTest, NoClientAnywhereNamesWhatWasGiven) {
  // The RU folder is not accepted, so nothing is found and the general text is returned.
  write_game_root(c_ / "Games" / "World_of_Tanks_RU");  // a Lesta folder counts for nothing
  EXPECT_EQ(find_game_folder(std::nullopt), fail(std::string(GAME_NOT_FOUND_TEXT)));
  // When a stored folder is given, even an empty one, a failed search reports the stored-folder
  // text instead.
  EXPECT_EQ(find_game_folder(""), fail(std::string(STORED_FOLDER_GONE_TEXT)));
  EXPECT_EQ(find_game_folder((temp_ / "gone").string()),
            fail(std::string(STORED_FOLDER_GONE_TEXT)));
}

TEST_F(GameFolderTest, AStoredFolderThatChecksIsReturnedUnchangedWithoutSearch) {
  write_game_root(c_ / "Games" / "World_of_Tanks_EU");  // would win any search
  write_game_root(c_ / "Other" / "World_of_Tanks_NA", "1.21.0");
  // The /./ shows that the stored text comes back as given, and the EU client elsewhere shows that
  // no search was made.
  const std::string stored = (c_ / "Other" / "." / "World_of_Tanks_NA").string();
  const Result<GameInfo> game = find_game_folder(stored);
  ASSERT_TRUE(game.has_value()) << game.error();
  EXPECT_EQ(game->path.native(), stored);  // not canonicalised
  EXPECT_EQ(game->version, "1.21.0");
}

TEST_F(GameFolderTest, AStoredGamesFolderResolvesToItsEuClient) {
  write_game_root(c_ / "Games" / "World_of_Tanks_NA");
  write_game_root(c_ / "Games" / "World_of_Tanks_EU");
  // A stored folder that holds clients resolves to its EU client, keeping the stored drive form
  // rather than the canonical one.
  EXPECT_EQ(found_path(find_game_folder((c_ / "Games").string())),
            c_ / "Games" / "World_of_Tanks_EU");
}

TEST_F(GameFolderTest, AStoredFolderThatNoLongerChecksFallsBackToTheSearch) {
  write_game_root(c_ / "Games" / "World_of_Tanks_EU");
  // The stored folder is gone, yet the search still finds the EU client, so the stored-folder text
  // appears only when the search fails too.
  EXPECT_EQ(found_path(find_game_folder((temp_ / "gone").string())),
            real_c("Games/World_of_Tanks_EU"));
}

TEST(DisplayPath, IsTheNativeText) {
  EXPECT_EQ(display_path("/home/me/.wine/drive_c/Games/World_of_Tanks_EU"),
            "/home/me/.wine/drive_c/Games/World_of_Tanks_EU");
}

}  // namespace
}  // namespace murv
