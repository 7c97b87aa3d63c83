/*
 * Checks check_status, which builds a Status from a StatusHost, the settings file, the game folder
 * on disk and two requests to the site. The fixture is a machine of its own with a loopback site,
 * whose default replies say the built-in release is current and the key is linked. Each test
 * changes one of these and reads the resulting state ("ok", "update", "offline", "error" or
 * "need-folder"), the account state, the fields taken from the folder and the requests the site
 * saw. In these tests the latest-release request comes first. The link request follows it, and is
 * left out when no ingest key is known or the first request got no reply.
 */
#include "engine/status/status_check.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/guarded.h"
#include "base/platform/system.h"
#include "engine/game/game_folder.h"
#include "engine/packages/builtin_packages.h"
#include "engine/status/settings.h"
#include "murv/build_config.h"
#include "tests/support/loopback_site.h"
#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

using std::chrono::milliseconds;
using test::json_reply;
using test::LoopbackSite;
using test::ScriptedReply;
using test::write_file;

constexpr char LATEST_PATH[] = "/api/client-mod/latest";
constexpr char LINK_PATH[] = "/api/client-mod/link-status";
constexpr char GAME_VERSION[] = "1.22.0.1";
// Short against the stalls, long for a loopback exchange.
constexpr StatusCheckLimits LIMITS{milliseconds(1000), milliseconds(1000)};
// Ten times both limits, so a stalled reply is sure to overrun them.
constexpr milliseconds STALL{10000};

// The application as the check sees it: a launch-at-login answer, a stream cell, a store, a memo
// of digests, and this test program as the running executable.
class FakeHost : public StatusHost {
 public:
  // Returns `launch` as it stands, so a test can set it to true, false or a failure.
  Result<bool> launch_at_login_enabled() override { return launch; }
  std::optional<StreamSnapshot> last_stream_snapshot() override {
    // A lock that tests false, as after poison below, yields no snapshot; otherwise the snapshot
    // is returned by value.
    auto guard = stream.lock();
    if (!guard) {
      return std::nullopt;
    }
    return **guard;
  }
  SettingsStore& settings_store() override { return store; }
  FileDigests& file_digests() override { return digests; }
  const Result<std::filesystem::path>& executable_path() override { return exe; }

  Result<bool> launch = false;
  Guarded<std::optional<StreamSnapshot>> stream;
  SettingsStore store;
  FileDigests digests;
  Result<std::filesystem::path> exe = platform::current_exe_path();
};

// Takes the cell's lock, throws while the guard is held and then catches the exception. The guard
// ends during the unwinding, which leaves the cell in the state where later locks test false, as
// the last test checks.
void poison(Guarded<std::optional<StreamSnapshot>>& cell) {
  try {
    auto guard = cell.lock();
    throw std::runtime_error("the stream-health pass failed while holding the cell");
  } catch (const std::runtime_error&) {
  }
}

// Views the bytes as characters and keeps the length, so embedded NUL bytes stay in the text.
std::string as_text(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The site's record of the release that the executable carries.
std::string builtin_release(const std::string& updater = "null") {
  // The size is 0 and the label "12 KB"; `updater` is inserted as raw JSON, by default the literal
  // null.
  return R"({"version":")" + *BUILTIN_MOD_VERSION + R"(","sha256":")" + *BUILTIN_MOD_SHA256 +
         R"(","size":0,"sizeLabel":"12 KB","updater":)" + updater + "}";
}

// An executable of the built-in release's line that is newer than this build.
std::string newer_updater() {
  // Version 0.3.2 against this build's 0.3.0, with a digest-shaped text of 64 letters.
  return R"({"version":"0.3.2","sha256":")" + std::string(64, 'e') + R"(","size":0})";
}

// A mod release above the built-in 0.3.0, with its own size label and no updater.
std::string newer_release() {
  return R"({"version":"0.3.7","sha256":")" + std::string(64, 'b') +
         R"(","size":0,"sizeLabel":"2.5 MB","updater":null})";
}

// The settings and the local data in folders below `root`. Windows has no XDG folders: its
// per-user folders are the ones that APPDATA and LOCALAPPDATA name.
void use_own_user_folders(test::WineMachine& machine, const std::filesystem::path& root) {
  machine.set_env("XDG_CONFIG_HOME", (root / "config").string());
  machine.set_env("XDG_DATA_HOME", (root / "data").string());
  machine.set_env("LOCALAPPDATA", std::nullopt);
#ifdef _WIN32
  machine.set_env("APPDATA", (root / "config").string());
  machine.set_env("LOCALAPPDATA", (root / "data").string());
#endif
}

// A drive that the search of the drives' Games folders looks at, for a game that nothing else
// leads to: a new drive of the Wine PC here, Windows' own drive C there, whose Games folder the
// test then owns. Each system takes only one of the two.
std::filesystem::path drive_for_the_search(
    [[maybe_unused]] const test::WineMachine& machine,
    [[maybe_unused]] std::optional<test::DriveCFolder>& drive_c_games) {
#ifdef _WIN32
  // Expects C:\Games to be absent, so the test never takes over an existing one; the drive root is
  // returned.
  drive_c_games.emplace(L"C:\\Games");
  EXPECT_FALSE(std::filesystem::exists(drive_c_games->path())) << "drive C has a Games folder";
  return drive_c_games->path().parent_path();
#else
  // Elsewhere the machine gets a new drive D, whose folder is returned.
  return machine.add_drive('D');
#endif
}

// A PC with no game on its drives, the settings in its own folder and the site on the loopback
// address. The game lives in a folder that only a stored path (or a drive, when a test adds one)
// leads to.
class StatusCheck : public test::TempDirTest {
 protected:
  // The user folders are set before any check reads the settings, and MURV_API_BASE sends every
  // request to the loopback site.
  StatusCheck() {
    use_own_user_folders(machine_, temp_.path());
    machine_.set_env("MURV_API_BASE", site_.base());
    site_.on(LATEST_PATH, json_reply(builtin_release()));
    site_.on(LINK_PATH, json_reply(R"({"linked":true,"modSeenSec":42})"));
  }

  // A game root with the built-in mod and Gameface packages installed and the mod's key.
  void install_game(const std::filesystem::path& root) {
    // The game root for GAME_VERSION, both built-in packages in its versioned mods folder, and a
    // mod configuration whose nickname has blanks around it.
    test::write_game_root(root, GAME_VERSION);
    const std::filesystem::path mods = root / "mods" / GAME_VERSION;
    write_file(mods / "com.murv.client.wotmod", as_text(BUILTIN_MOD_PACKAGE));
    write_file(mods / "net.openwg.gameface_1.2.2.wotmod", as_text(BUILTIN_GAMEFACE_PACKAGE));
    write_mod_config(root, R"({"ingestKey":"key-1","nickname":" Tanker ","realm":"eu"})");
  }
  void install_game() { install_game(game_); }

  static void write_mod_config(const std::filesystem::path& root, const std::string& text) {
    write_file(root / "mods" / "configs" / "murv" / "config.json", text);
  }

  void store_game_path() {
    Settings settings;
    // display_path is the form the status reports, so the stored path and status.gamePath compare
    // equal.
    settings.gamePath = display_path(game_);
    ASSERT_TRUE(save_settings(settings));
  }

  // Every check runs with the short LIMITS.
  Status check() { return check_status(host_, LIMITS); }

  std::filesystem::path searched_drive() { return drive_for_the_search(machine_, drive_c_games_); }

  // The paths in the order the site received them.
  std::vector<std::string> request_paths() const {
    std::vector<std::string> paths;
    for (const test::RecordedRequest& request : site_.requests()) {
      paths.push_back(request.path);
    }
    return paths;
  }

  test::WineMachine machine_{temp_.path()};
  LoopbackSite site_;
  FakeHost host_;
  std::filesystem::path game_ = temp_ / "Games" / "World_of_Tanks";
  std::optional<test::DriveCFolder> drive_c_games_;
};

using Paths = std::vector<std::string>;

// A default-constructed value gives 20 seconds for the latest request and 15 for the link status.
TEST(StatusCheckLimits, AreTheTimeLimitsOfTheTwoRequests) {
  // The tests pass short limits; the application passes none and gets these.
  const StatusCheckLimits limits;
  EXPECT_EQ(limits.latest, std::chrono::seconds(20));
  EXPECT_EQ(limits.link_status, std::chrono::seconds(15));
}

TEST_F(StatusCheck, EverythingCurrentAndLinked) {
  install_game();
  store_game_path();
  const Status status = check();
  EXPECT_EQ(status.state, "ok");
  EXPECT_EQ(status.error, std::nullopt);
  EXPECT_EQ(status.gamePath, display_path(game_));
  EXPECT_EQ(status.gameVersion, GAME_VERSION);
  EXPECT_EQ(status.installedModVersion, "0.3.0");
  EXPECT_EQ(status.latestVersion, "0.3.0");
  EXPECT_EQ(status.latestSizeLabel, std::nullopt);  // the built-in package is meant
  EXPECT_FALSE(status.needsUpdate);
  EXPECT_FALSE(status.needsAppUpdate);
  EXPECT_EQ(status.appVersion, "0.3.0");
  EXPECT_EQ(status.latestAppVersion, std::nullopt);
  EXPECT_EQ(status.accountState, "linked");
  EXPECT_EQ(status.modSeenSec, 42u);
  EXPECT_EQ(status.clientCode, "key-1");
  EXPECT_EQ(status.nickname, "Tanker");
  EXPECT_EQ(status.realm, "eu");
  EXPECT_EQ(status.bundledModVersion, "0.3.0");
  EXPECT_EQ(status.gamefaceVersion, "1.2.2");
  EXPECT_EQ(status.bundledGamefaceVersion, "1.2.2");
  EXPECT_FALSE(status.gamefaceNeeded);
  EXPECT_GT(status.checkedAt, 1'600'000'000'000u);

  // Exactly two requests arrive, latest then link. The link request is a POST whose JSON body
  // holds appVersion, ingestKey and installedModVersion in that key order.
  EXPECT_EQ(request_paths(), (Paths{LATEST_PATH, LINK_PATH}));
  const test::RecordedRequest link = site_.requests().at(1);
  EXPECT_EQ(link.method, "POST");
  EXPECT_EQ(link.user_agent, "Murv-Updater/0.3.0");
  EXPECT_EQ(link.content_type, "application/json");
  EXPECT_EQ(link.body,
            R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":"0.3.0"})");
}

TEST_F(StatusCheck, SiteUnreachableWithNothingToInstallIsOffline) {
  install_game();
  store_game_path();
  // Nothing listens on an unused port, so the connection fails. The state is offline, the error
  // names the site's host, the latest version falls back to the built-in one and the account stays
  // unknown.
  test::ScopedEnv base("MURV_API_BASE",
                       "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  const Status status = check();
  EXPECT_EQ(status.state, "offline");
  ASSERT_TRUE(status.error);
  EXPECT_TRUE(status.error->starts_with("Немає звʼязку з " + std::string(SITE_HOST) + ": "))
      << *status.error;
  EXPECT_EQ(status.accountState, "unknown");
  EXPECT_EQ(status.modSeenSec, std::nullopt);
  EXPECT_EQ(status.latestVersion, *BUILTIN_MOD_VERSION);
  EXPECT_EQ(status.latestSizeLabel, std::nullopt);
  EXPECT_FALSE(status.needsAppUpdate);
  EXPECT_EQ(status.latestAppVersion, std::nullopt);
  EXPECT_EQ(status.clientCode, "key-1");  // the folder's fields are still filled
}

TEST_F(StatusCheck, NoReplyHeadInTimeCountsAsOfflineAndSendsNoLinkRequest) {
  install_game();
  store_game_path();
  // The head is held for STALL, far past the limit.
  ScriptedReply stalled = json_reply(builtin_release());
  stalled.stall_before_head = STALL;
  site_.on(LATEST_PATH, stalled);
  const Status status = check();
  EXPECT_EQ(status.state, "offline");
  EXPECT_EQ(status.accountState, "unknown");
  // Only the latest request was made: a stalled reply counts like no connection.
  EXPECT_EQ(request_paths(), (Paths{LATEST_PATH}));
}

TEST_F(StatusCheck, LatestAnsweredBadlyIsAnErrorAndTheLinkIsStillChecked) {
  install_game();
  store_game_path();
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string error;
  };
  // A 503 puts the status line in the error text, and an empty array is no latest record. Unlike
  // an unreachable site, both still let the link be asked, so each check makes two requests.
  const Case cases[] = {
      {"503", json_reply(builtin_release(), 503), "Сайт відповів 503 Service Unavailable."},
      {"not a record", json_reply("[]"), "Погана відповідь latest: error decoding response body"},
  };
  for (const Case& c : cases) {
    site_.on(LATEST_PATH, c.reply);
    const std::size_t before = site_.requests().size();
    const Status status = check();
    EXPECT_EQ(status.state, "error") << c.name;
    EXPECT_EQ(status.error, c.error) << c.name;
    EXPECT_EQ(status.accountState, "linked") << c.name;
    EXPECT_EQ(status.latestVersion, *BUILTIN_MOD_VERSION) << c.name;
    EXPECT_EQ(site_.requests().size(), before + 2) << c.name;
  }
}

TEST_F(StatusCheck, APendingInstallationHidesTheLatestFailure) {
  install_game();
  store_game_path();
  // An older 0.2.0 package replaces the built-in one, so an installation is pending whatever the
  // site says.
  write_file(game_ / "mods" / GAME_VERSION / "com.murv.client.wotmod",
             test::package_of("com.murv.client", "0.2.0"));
  test::ScopedEnv base("MURV_API_BASE",
                       "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  const Status status = check();
  EXPECT_EQ(status.state, "update");
  EXPECT_EQ(status.error, std::nullopt);
  EXPECT_TRUE(status.needsUpdate);
  EXPECT_EQ(status.installedModVersion, "0.2.0");
  EXPECT_EQ(status.accountState, "unknown");
}

// A newer release on the site makes an update, with its size label. With the release current, a
// missing second package also makes an update, now with gamefaceNeeded set instead of needsUpdate.
TEST_F(StatusCheck, UpdatesWhenTheSiteHasANewerReleaseOrGamefaceIsMissing) {
  install_game();
  store_game_path();
  site_.on(LATEST_PATH, json_reply(newer_release()));
  Status status = check();
  EXPECT_EQ(status.state, "update");
  EXPECT_TRUE(status.needsUpdate);
  EXPECT_EQ(status.latestVersion, "0.3.7");
  EXPECT_EQ(status.latestSizeLabel, "2.5 MB");

  site_.on(LATEST_PATH, json_reply(builtin_release()));
  std::filesystem::remove(game_ / "mods" / GAME_VERSION / "net.openwg.gameface_1.2.2.wotmod");
  status = check();
  EXPECT_EQ(status.state, "update");
  EXPECT_FALSE(status.needsUpdate);
  EXPECT_TRUE(status.gamefaceNeeded);
  EXPECT_EQ(status.gamefaceVersion, std::nullopt);
}

TEST_F(StatusCheck, ACurrentFolderStillShowsTheSitesNewerExecutable) {
  install_game();
  store_game_path();
  site_.on(LATEST_PATH, json_reply(builtin_release(newer_updater())));
  const Status status = check();
  EXPECT_EQ(status.state, "ok");  // a newer executable is no installation of the mod
  EXPECT_TRUE(status.needsAppUpdate);
  EXPECT_EQ(status.latestAppVersion, "0.3.2");
  EXPECT_FALSE(status.needsUpdate);
}

// With no folder the site's release is shown as sent even when older, and the updater version's
// blanks are trimmed: " 0.2.5 " becomes "0.2.5". Only the latest request is made, since no ingest
// key is known.
TEST_F(StatusCheck, NoFolderShowsTheSiteReleaseAsSent) {
  site_.on(LATEST_PATH,
           json_reply(R"({"version":"0.2.0","sha256":")" + std::string(64, 'c') +
                      R"(","size":0,"sizeLabel":"300 KB","updater":{"version":" 0.2.5 ",)"
                      R"("sha256":")" +
                      std::string(64, 'd') + R"(","size":0}})"));
  const Status status = check();
  EXPECT_EQ(status.state, "need-folder");
  EXPECT_EQ(status.error, GAME_NOT_FOUND_TEXT);
  EXPECT_EQ(status.gamePath, std::nullopt);
  EXPECT_EQ(status.gameVersion, std::nullopt);
  EXPECT_EQ(status.latestVersion, "0.2.0");  // older than the built-in one: not filtered
  EXPECT_EQ(status.latestSizeLabel, "300 KB");
  EXPECT_EQ(status.latestAppVersion, "0.2.5");
  EXPECT_FALSE(status.needsAppUpdate);  // older than this build
  EXPECT_EQ(status.accountState, "unknown");
  EXPECT_EQ(status.clientCode, std::nullopt);
  EXPECT_FALSE(status.gamefaceNeeded);
  EXPECT_EQ(request_paths(), (Paths{LATEST_PATH}));
}

TEST_F(StatusCheck, NoFolderWithANewerExecutableOnTheSite) {
  site_.on(LATEST_PATH, json_reply(builtin_release(newer_updater())));
  const Status status = check();
  EXPECT_EQ(status.state, "need-folder");
  EXPECT_TRUE(status.needsAppUpdate);
  EXPECT_EQ(status.latestAppVersion, "0.3.2");
  // Without a folder the size label from the reply is shown; in the current, linked case above it
  // stays empty.
  EXPECT_EQ(status.latestSizeLabel, "12 KB");
}

// A stored path to a folder that does not exist keeps its path and reports STORED_FOLDER_GONE_TEXT
// instead of the 503. The settings are left as they were.
TEST_F(StatusCheck, AStoredFolderThatIsGoneKeepsItsPathAndIgnoresTheSiteFailure) {
  Settings settings;
  settings.gamePath = (temp_ / "gone").string();
  ASSERT_TRUE(save_settings(settings));
  site_.on(LATEST_PATH, json_reply("", 503));
  const Status status = check();
  EXPECT_EQ(status.state, "need-folder");
  EXPECT_EQ(status.error, STORED_FOLDER_GONE_TEXT);
  EXPECT_EQ(status.gamePath, settings.gamePath);
  EXPECT_EQ(load_settings(), settings);
}

TEST_F(StatusCheck, LinkStatusReplies) {
  install_game();
  store_game_path();
  ScriptedReply cut = json_reply(R"({"linked":true,"modSeenSec":42})");
  // The site cuts the body short after cut_after, so the reply cannot be read.
  cut.cut_after = 4;
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string account;
    std::optional<std::uint64_t> seen;
  };
  // A link record that cannot be had makes the account unknown but leaves the state and the error
  // untouched. modSeenSec keeps the full 64-bit range, and an unlinked reply drops it.
  const Case cases[] = {
      {"linked without modSeenSec", json_reply(R"({"linked":true})"), "linked", std::nullopt},
      {"linked, seen at the top of the range",
       json_reply(R"({"linked":true,"modSeenSec":18446744073709551615})"), "linked",
       18446744073709551615u},
      {"unlinked with modSeenSec", json_reply(R"({"linked":false,"modSeenSec":42})"), "unlinked",
       std::nullopt},
      {"500", json_reply(R"({"linked":true})", 500), "unknown", std::nullopt},
      {"not a record", json_reply(R"({"linked":null})"), "unknown", std::nullopt},
      {"body cut off", cut, "unknown", std::nullopt},
  };
  for (const Case& c : cases) {
    site_.on(LINK_PATH, c.reply);
    const Status status = check();
    EXPECT_EQ(status.accountState, c.account) << c.name;
    EXPECT_EQ(status.modSeenSec, c.seen) << c.name;
    EXPECT_EQ(status.state, "ok") << c.name;
    EXPECT_EQ(status.error, std::nullopt) << c.name;
  }
}

TEST_F(StatusCheck, LinkRequestCarriesNullWithoutAnInstalledPackage) {
  install_game();
  store_game_path();
  // Without the package the link body carries installedModVersion as JSON null, and the state is
  // update.
  std::filesystem::remove(game_ / "mods" / GAME_VERSION / "com.murv.client.wotmod");
  const Status status = check();
  EXPECT_EQ(status.state, "update");
  EXPECT_EQ(status.installedModVersion, std::nullopt);
  ASSERT_EQ(request_paths(), (Paths{LATEST_PATH, LINK_PATH}));
  EXPECT_EQ(site_.requests()[1].body,
            R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":null})");
}

TEST_F(StatusCheck, WithoutAnIngestKeyTheAccountIsNoneAndNothingIsAsked) {
  install_game();
  store_game_path();
  // A configuration without ingestKey gives no link request and the account "none".
  write_mod_config(game_, R"({"nickname":"Tanker"})");
  const Status status = check();
  EXPECT_EQ(status.accountState, "none");
  EXPECT_EQ(status.clientCode, std::nullopt);
  EXPECT_EQ(status.modSeenSec, std::nullopt);
  EXPECT_EQ(status.state, "ok");
  EXPECT_EQ(request_paths(), (Paths{LATEST_PATH}));
}

TEST_F(StatusCheck, NicknameAndRealmFromTheModsConfiguration) {
  install_game();
  store_game_path();
  struct Case {
    std::string config;
    std::optional<std::string> nickname;
    std::optional<std::string> realm;
  };
  // Nickname and realm are trimmed of blanks, tab and no-break space included, and a text left
  // empty counts as absent. Neither field is given when the nickname is no string, or when the
  // configuration is an array, is cut off or starts with a byte-order mark. After the table, a
  // missing file gives neither.
  const Case cases[] = {
      {R"({"ingestKey":"k","nickname":"\tТанкіст\u00a0","realm":" ru "})", "Танкіст", "ru"},
      {R"({"ingestKey":"k","nickname":"Tanker"})", "Tanker", std::nullopt},
      {R"({"ingestKey":"k","nickname":"Tanker","realm":"  "})", "Tanker", std::nullopt},
      {R"({"ingestKey":"k","realm":"eu"})", std::nullopt, std::nullopt},
      {R"({"ingestKey":"k","nickname":"   ","realm":"eu"})", std::nullopt, std::nullopt},
      {R"({"ingestKey":"k","nickname":7,"realm":"eu"})", std::nullopt, std::nullopt},
      {R"(["Tanker","eu"])", std::nullopt, std::nullopt},
      {R"({"nickname":"Tanker")", std::nullopt, std::nullopt},
      {"\xEF\xBB\xBF"
       R"({"nickname":"Tanker","realm":"eu"})",
       std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    write_mod_config(game_, c.config);
    const Status status = check();
    EXPECT_EQ(status.nickname, c.nickname) << c.config;
    EXPECT_EQ(status.realm, c.realm) << c.config;
  }
  std::filesystem::remove(game_ / "mods" / "configs" / "murv" / "config.json");
  const Status status = check();
  EXPECT_EQ(status.nickname, std::nullopt);
  EXPECT_EQ(status.realm, std::nullopt);
}

TEST_F(StatusCheck, AnUnchangedGamePathIsNotWrittenAgain) {
  install_game();
  // A compact file: any save would rewrite it pretty-printed.
  const std::string compact = R"({"gamePath":)" + nlohmann::json(display_path(game_)).dump() +
                              R"(,"autostart":true,"soundEnabled":false})";
  write_file(settings_path(), compact);
  host_.launch = false;  // differs from the file, and still causes no write on its own
  const Status status = check();
  EXPECT_EQ(status.state, "ok");
  EXPECT_FALSE(status.autostart);
  EXPECT_TRUE(status.startInTray);  // a file without the key follows its autostart
  EXPECT_FALSE(status.soundEnabled);
  // The file is byte for byte as before, so nothing was saved.
  EXPECT_EQ(test::read_all(settings_path()), compact);
}

TEST_F(StatusCheck, AFoundFolderIsStoredWithTheLaunchAtLoginState) {
  // A game that only the drive search finds.
  const std::filesystem::path drive = searched_drive();
  install_game(drive / "Games" / "World_of_Tanks");
  Settings before;
  before.autostart = true;
  before.startInTray = true;
  before.soundEnabled = false;
  ASSERT_TRUE(save_settings(before));
  host_.launch = false;

  const Status status = check();
  // The drive is made canonical, so the stored path is the resolved one.
  const std::string shown =
      display_path(std::filesystem::canonical(drive) / "Games" / "World_of_Tanks");
  EXPECT_EQ(status.gamePath, shown);
  EXPECT_EQ(status.state, "ok");
  EXPECT_FALSE(status.autostart);

  Settings expected = before;
  expected.gamePath = shown;
  expected.autostart = false;
  // The found path is stored together with the host's launch answer, and the other values stay as
  // they were.
  EXPECT_EQ(load_settings(), expected);
}

TEST_F(StatusCheck, TheRecordCarriesTheSettingsFlags) {
  // Each case turns one flag from its default, so that a flag read from the wrong field shows.
  struct Case {
    const char* name;
    // A pointer to one bool member of Settings, so each row flips a different flag.
    bool Settings::*flag;
  };
  const Case cases[] = {{"startInTray", &Settings::startInTray},
                        {"soundEnabled", &Settings::soundEnabled},
                        {"autoUpdate", &Settings::autoUpdate},
                        {"streamAlerts", &Settings::streamAlerts}};
  for (const Case& c : cases) {
    Settings settings;
    settings.*c.flag = !(settings.*c.flag);
    ASSERT_TRUE(save_settings(settings));
    const Status status = check();
    EXPECT_EQ(status.startInTray, settings.startInTray) << c.name;
    EXPECT_EQ(status.soundEnabled, settings.soundEnabled) << c.name;
    EXPECT_EQ(status.autoUpdate, settings.autoUpdate) << c.name;
    EXPECT_EQ(status.streamAlerts, settings.streamAlerts) << c.name;
  }
}

TEST_F(StatusCheck, AFailedLaunchAtLoginQueryFallsBackToTheSettings) {
  Settings settings;
  settings.autostart = true;
  ASSERT_TRUE(save_settings(settings));
  // When the query fails, the settings' autostart is used; when it succeeds, its answer wins over
  // the file.
  host_.launch = fail("launch-at-login entry cannot be read");
  EXPECT_TRUE(check().autostart);
  host_.launch = true;
  settings.autostart = false;
  ASSERT_TRUE(save_settings(settings));
  EXPECT_TRUE(check().autostart);
}

TEST_F(StatusCheck, AFailedSaveOfTheFoundPathIsReportedNowhere) {
  const std::filesystem::path drive = searched_drive();
  install_game(drive / "Games" / "World_of_Tanks");
  // A folder where the file should be: the load gives the defaults and the save fails.
  std::filesystem::create_directories(settings_path());
  const Status status = check();
  EXPECT_EQ(status.state, "ok");
  EXPECT_EQ(status.error, std::nullopt);
  EXPECT_EQ(status.gamePath,
            display_path(std::filesystem::canonical(drive) / "Games" / "World_of_Tanks"));
  // The folder is left in place.
  EXPECT_TRUE(std::filesystem::is_directory(settings_path()));
}

// The probe sees every process of the machine, and other test runs on it may start a client at
// any time: only the test's own client is relied on, and "not running" only where no probe is made.
TEST_F(StatusCheck, TheGameCountsAsRunningOnlyBesideAFoundFolder) {
  install_game();
  const std::filesystem::path client = temp_ / "WorldOfTanks.exe";
  // The sleeper is copied under the client's file name and started, so a probe by name can find
  // it.
  std::filesystem::copy_file(test::sleeper_program(), client);
  const test::SleepingProcess process(client, client.string());
  ASSERT_TRUE(process.started());
  EXPECT_FALSE(check().gameRunning);  // no folder is known yet
  store_game_path();
  EXPECT_TRUE(check().gameRunning);
}

TEST_F(StatusCheck, TheStreamSnapshotIsCopiedUnlessTheCellIsPoisoned) {
  EXPECT_EQ(check().stream, std::nullopt);
  // Once the cell holds a snapshot the next check carries an equal copy, and after poison it
  // carries none.
  const StreamSnapshot snapshot{true, 2, 300, 310, {"overlay", "chat"}};
  **host_.stream.lock() = snapshot;
  EXPECT_EQ(check().stream, snapshot);
  poison(host_.stream);
  EXPECT_EQ(check().stream, std::nullopt);
}

}  // namespace
}  // namespace murv
