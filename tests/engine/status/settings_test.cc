/*
 * Checks the settings file: where it lies, how load_settings reads it and how save_settings writes
 * it. A load reads one strict JSON record, either an object or an array of up to seven. Any
 * refused file gives the whole default record, whether for a wrong kind, a repeated known key, bad
 * text, too much size or depth, or no regular file. A save writes one fixed pretty-printed layout
 * through a temporary file beside the real one, leaves the old file when it fails and reports the
 * system's own error text. The folder follows APPDATA, then XDG_CONFIG_HOME, then HOME, then the
 * working folder.
 */
#include "engine/status/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/file_replace.h"
#include "base/file_text.h"
#include "engine/status/settings_store.h"
#include "tests/support/named_pipe.h"
#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "tests/support/small_file_system.h"
#endif

namespace murv {
namespace {

namespace fs = std::filesystem;

// The exact text that a save of Settings{} writes: two-space indent, the keys in a fixed order and
// a final line end. It also loads back as the defaults.
constexpr std::string_view DEFAULT_FILE =
    "{\n"
    "  \"gamePath\": null,\n"
    "  \"autostart\": false,\n"
    "  \"startInTray\": false,\n"
    "  \"soundEnabled\": true,\n"
    "  \"autoUpdate\": false,\n"
    "  \"streamAlerts\": true,\n"
    "  \"lastNotified\": null\n"
    "}\n";

// What each system says of a save refused: a read-only file, a folder to be made below a file, a
// folder at the file's name.
const std::string READ_ONLY_FILE = test::access_denied_text();
const std::string FOLDER_BELOW_A_FILE = test::folder_below_a_file_text();
const std::string FOLDER_AT_THE_FILE = test::folder_as_file_text();

// The defaults with sound turned off, so a case read correctly differs from one that fell back to
// the defaults.
Settings quiet() {
  Settings settings;
  settings.soundEnabled = false;
  return settings;
}

// autostart turned on, with startInTray as given.
Settings autostarting(bool in_tray) {
  Settings settings;
  settings.autostart = true;
  settings.startInTray = in_tray;
  return settings;
}

// Every test gets its own APPDATA, so that the settings file lies in a temporary folder.
class SettingsFile : public test::TempDirTest {
 protected:
  fs::path file() const { return temp_ / "appdata/Murv/updater/settings.json"; }
  void write_file(std::string_view text) const {
    temp_.write("appdata/Murv/updater/settings.json", text);
  }

  test::ScopedEnv appdata_{"APPDATA", (temp_ / "appdata").string()};
};

TEST_F(SettingsFile, MissingFileGivesDefaults) {
  EXPECT_EQ(settings_path(), file());
  EXPECT_EQ(load_settings(), Settings{});
  EXPECT_FALSE(fs::exists(file().parent_path()));  // a load creates nothing
}

TEST_F(SettingsFile, UnreadableFileGivesDefaults) {
  // A folder at the file's name cannot be read as a file, so the load gives the defaults.
  temp_.make_dir("appdata/Murv/updater/settings.json");
  EXPECT_EQ(load_settings(), Settings{});
}

// A file that is no regular file reads as defaults at once: neither a pipe nor an endless device
// holds the load.
TEST_F(SettingsFile, SettingsThatAreNoRegularFileGiveDefaults) {
  fs::create_directories(file().parent_path());
  {
    const test::NamedPipe pipe(file());
    // loaded starts unequal to the defaults, so the check below only passes when the load has run
    // and given them.
    Settings loaded = quiet();
    EXPECT_TRUE(test::ends_on_its_own([&] { loaded = load_settings(); }, {&pipe}));
    EXPECT_EQ(loaded, Settings{});
  }
  // /dev/zero never ends, so a load that read it through would never finish.
  fs::create_symlink("/dev/zero", file());
  EXPECT_EQ(load_settings(), Settings{});
}

// A file far larger than any settings record reads as defaults, however valid its text.
TEST_F(SettingsFile, SettingsFarLargerThanAnyRecordGiveDefaults) {
  // Valid JSON of a little over a mebibyte: a record padded with blanks.
  write_file("{\"soundEnabled\": false" + std::string(1 << 20, ' ') + "}");
  EXPECT_EQ(load_settings(), Settings{});
  // The same record with 1000 blanks is within the bound and is read.
  write_file("{\"soundEnabled\": false" + std::string(1000, ' ') + "}");
  EXPECT_EQ(load_settings(), quiet());
}

// A pipe at the temporary's name would hold the save, and with it the store's lock and every later
// change; the save removes it and writes a file of its own.
TEST_F(SettingsFile, PipeAtTheTemporaryDoesNotHoldTheSave) {
  fs::create_directories(file().parent_path());
  // own_temporary_path names the file that the save writes first, beside the settings file.
  const test::NamedPipe pipe(own_temporary_path(file()));
  SettingsStore store;
  // Starts as a failure, so a save that never ran cannot pass.
  Result<Settings> saved = fail("not run");
  EXPECT_TRUE(test::ends_on_its_own(
      [&] {
        saved = store.update([](Settings& settings) {
          settings.soundEnabled = false;
          return true;
        });
      },
      {&pipe}));
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(load_settings(), quiet());
}

// The cases write each text over the same file and compare what a load gives. An object may leave
// out any key, and when autostart is true and startInTray is absent, startInTray reads as true.
// The array form is positional in the order of DEFAULT_FILE's keys and may be shorter than seven;
// "array of seven" sets only autoUpdate away from its default. Keys compare with their letter
// case, so "AutoUpdate" is foreign.
TEST_F(SettingsFile, ReadsTheStrictRecord) {
  Settings with_path = quiet();
  with_path.gamePath = "C:\\Games\\World_of_Tanks";
  Settings all_set;
  all_set.gamePath = "D:\\WoT";
  all_set.autostart = true;
  all_set.startInTray = false;
  all_set.soundEnabled = false;
  all_set.autoUpdate = true;
  all_set.streamAlerts = false;
  all_set.lastNotified = "0.3.1|0.3.0";
  Settings array_two;
  array_two.gamePath = "D:\\WoT";
  array_two.autostart = true;
  array_two.startInTray = true;  // an array never names startInTray
  Settings auto_update;
  auto_update.autoUpdate = true;

  struct Case {
    std::string_view name;
    std::string text;
    Settings expected;
  };
  const Case cases[] = {
      // Good files.
      {"the default file", std::string(DEFAULT_FILE), Settings{}},
      {"all keys", settings_json(all_set), all_set},
      {"empty object", "{}", Settings{}},
      {"gamePath null", R"({"gamePath": null, "soundEnabled": false})", quiet()},
      {"gamePath", R"({"gamePath": "C:\\Games\\World_of_Tanks", "soundEnabled": false})",
       with_path},
      {"foreign key of any value",
       R"({"theme": {"dark": [1, 2.5, null]}, "soundEnabled": false, "x": "y"})", quiet()},
      {"foreign key twice", R"({"x": 1, "x": 2, "soundEnabled": false})", quiet()},
      {"other letter case is a foreign key", R"({"AutoUpdate": true, "soundEnabled": false})",
       quiet()},
      {"trailing blank lines", std::string(R"({"soundEnabled": false})") + "\n\n\r\n\t \n",
       quiet()},
      {"leading white space", " \r\n\t{\"soundEnabled\": false}", quiet()},
      {"autoUpdate once", R"({"autoUpdate": true})", auto_update},
      // The startInTray rule.
      {"only autostart true", R"({"autostart": true})", autostarting(true)},
      {"autostart true, startInTray false", R"({"autostart": true, "startInTray": false})",
       autostarting(false)},
      {"autostart true, startInTray true", R"({"startInTray": true, "autostart": true})",
       autostarting(true)},
      {"autostart false", R"({"autostart": false})", Settings{}},
      // The array form.
      {"empty array", "[]", Settings{}},
      {"array of two", R"(["D:\\WoT", true])", array_two},
      {"array with startInTray false", R"(["D:\\WoT", true, false])", array_two},
      {"array of seven", R"([null, false, false, true, true, true, null])", auto_update},
      // Refused files: the whole record is the default record.
      {"byte-order mark", "\xEF\xBB\xBF{\"soundEnabled\": false}", Settings{}},
      {"not UTF-8", "{\"soundEnabled\": false, \"x\": \"\xFF\"}", Settings{}},
      {"empty text", "", Settings{}},
      {"only white space", " \n", Settings{}},
      {"not JSON", "soundEnabled=false", Settings{}},
      {"cut off", R"({"soundEnabled": false)", Settings{}},
      {"a string", R"("settings")", Settings{}},
      {"a number", "7", Settings{}},
      {"null", "null", Settings{}},
      {"autostart yes", R"({"gamePath": "D:\\WoT", "autostart": "yes", "soundEnabled": false})",
       Settings{}},
      {"autostart null", R"({"gamePath": "D:\\WoT", "autostart": null})", Settings{}},
      {"flag as a number", R"({"soundEnabled": 0})", Settings{}},
      {"gamePath as a number", R"({"gamePath": 5, "soundEnabled": false})", Settings{}},
      {"lastNotified as a flag", R"({"lastNotified": true})", Settings{}},
      {"known key twice", R"({"autoUpdate": true, "autoUpdate": true})", Settings{}},
      {"known key twice, once null",
       R"({"gamePath": "a", "soundEnabled": false, "gamePath": null})", Settings{}},
      {"trailing text", R"({"soundEnabled": false} x)", Settings{}},
      {"trailing comma", R"({"soundEnabled": false},)", Settings{}},
      {"second value", R"({"soundEnabled": false}{})", Settings{}},
      {"trailing no-break space", "{\"soundEnabled\": false}\xC2\xA0", Settings{}},
      {"trailing vertical tab", "{\"soundEnabled\": false}\v", Settings{}},
      {"array of eight", R"([null, false, false, false, true, true, null, 1])", Settings{}},
      {"array with a bad kind", R"(["D:\\WoT", "yes"])", Settings{}},
      {"too deep",
       R"({"x": )" + std::string(200, '[') + std::string(200, ']') + R"(, "soundEnabled": false})",
       Settings{}},
  };
  for (const Case& c : cases) {
    write_file(c.text);
    // Both sides go through settings_json, so a failure shows the two records as text.
    EXPECT_EQ(settings_json(load_settings()), settings_json(c.expected)) << c.name;
  }
}

// A record of the wrong shape is refused with a text that names the record; for an array, it also
// gives the length found and the seven elements wanted.
TEST(SettingsRecord, ShapeErrorsNameTheRecord) {
  const Result<Settings> string = parse_settings_record(R"("x")");
  ASSERT_FALSE(string);
  EXPECT_EQ(string.error(), "invalid type: string \"x\", expected struct Settings");
  const Result<Settings> eight = parse_settings_record("[null,1,2,3,4,5,6,7]");
  ASSERT_FALSE(eight);
  EXPECT_EQ(eight.error(), "invalid length 8, expected struct Settings with 7 elements");
}

TEST_F(SettingsFile, SaveWritesTheExactLayout) {
  // Saving the defaults writes DEFAULT_FILE byte for byte.
  ASSERT_TRUE(save_settings(Settings{}));
  EXPECT_EQ(test::read_all(file()), DEFAULT_FILE);

  Settings settings;
  settings.gamePath = "C:\\Ігри\\\"WoT\"\t/";
  settings.autostart = true;
  settings.lastNotified = std::string("a\x01z", 3);
  ASSERT_TRUE(save_settings(settings));
  EXPECT_EQ(test::read_all(file()),
            "{\n"
            "  \"gamePath\": \"C:\\\\Ігри\\\\\\\"WoT\\\"\\t/\",\n"
            "  \"autostart\": true,\n"
            "  \"startInTray\": false,\n"
            "  \"soundEnabled\": true,\n"
            "  \"autoUpdate\": false,\n"
            "  \"streamAlerts\": true,\n"
            "  \"lastNotified\": \"a\\u0001z\"\n"
            "}\n");
  // Only the settings file is left in its folder, so the temporary is gone.
  EXPECT_EQ(test::entry_names(file().parent_path()), "settings.json");
}

TEST_F(SettingsFile, SaveThenLoadGivesEveryValueBack) {
  Settings settings;
  settings.gamePath = "C:\\Games\\Мир танків\\World_of_Tanks_EU";
  settings.autostart = true;
  settings.startInTray = false;
  settings.soundEnabled = false;
  settings.autoUpdate = true;
  settings.streamAlerts = false;
  settings.lastNotified = "0.3.1|0.3.0";
  ASSERT_TRUE(save_settings(settings));
  EXPECT_EQ(settings_json(load_settings()), settings_json(settings));
}

TEST_F(SettingsFile, ForeignKeysAreNotWrittenBack) {
  // A load keeps only the known keys, so the save writes neither "theme" nor "AutoUpdate".
  write_file(R"({"theme": "dark", "AutoUpdate": true, "soundEnabled": false, "gamePath": "x"})");
  Settings settings = load_settings();
  ASSERT_TRUE(save_settings(settings));
  settings.gamePath = "x";
  EXPECT_EQ(test::read_all(file()), settings_json(settings));
}

TEST_F(SettingsFile, SaveReplacesALongerOldFileWhole) {
  // 4098 bytes, longer than the new text, so a tail left behind would show.
  write_file(std::string(4096, ' ') + "{}");
  ASSERT_TRUE(save_settings(quiet()));
  EXPECT_EQ(test::read_all(file()), settings_json(quiet()));
}

TEST_F(SettingsFile, ReadOnlyFileIsNotReplaced) {
  write_file(R"({"soundEnabled": false})");
  // With write permission taken from everyone the save fails, and both the file's text and what it
  // loads stay as they were.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(save_settings(Settings{}), Result<void>(fail(READ_ONLY_FILE)));
  EXPECT_EQ(test::read_all(file()), R"({"soundEnabled": false})");
  EXPECT_EQ(settings_json(load_settings()), settings_json(quiet()));
}

#ifndef _WIN32
// A configuration folder on a full disk: the save fails with the system's text, and the old file
// stays with nothing left beside it.
TEST_F(SettingsFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
  // A 64 KiB file system is mounted at the APPDATA folder. The filler writes 4096-byte blocks
  // until a write fails, leaving no room for the save. The lambda returns the save's result, the
  // file's text and the folder's entries as one text, so that they are compared together.
  const Result<std::string> seen = test::on_small_file_system(temp_ / "appdata", 64 * 1024, [&] {
    write_file(DEFAULT_FILE);
    std::ofstream filler(temp_ / "appdata/filler", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) {
    }
    const Result<void> saved = save_settings(quiet());
    return (saved ? "saved" : saved.error()) + "\n" + test::read_all(file()) +
           test::entry_names(file().parent_path());
  });
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ(*seen, "No space left on device (os error 28)\n" + std::string(DEFAULT_FILE) +
                       "settings.json");
}
#endif

TEST_F(SettingsFile, SaveFailuresCarryThePlatformsText) {
  // The folder cannot be created below a plain file.
  {
    // APPDATA names a plain file, so no folder can be made below it; the fixture's APPDATA comes
    // back when this block ends.
    test::ScopedEnv appdata("APPDATA", temp_.write("plain-file", "x").string());
    const Result<void> saved = save_settings(Settings{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), FOLDER_BELOW_A_FILE);
  }
  // The settings file's place is taken by a folder.
  temp_.make_dir("appdata/Murv/updater/settings.json/inner");
  EXPECT_EQ(save_settings(Settings{}), Result<void>(fail(FOLDER_AT_THE_FILE)));
  EXPECT_TRUE(fs::is_directory(file() / "inner"));
}

// A save never writes a file that the next load would not read back as the same record: that
// load would give the defaults, and the save after it would write them over the user's choices.
// The old file stays.
TEST_F(SettingsFile, ARecordThatWouldNotReadBackIsNotWritten) {
  struct Case {
    const char* name;
    Settings settings;
  };
  Settings huge_key;
  huge_key.startInTray = true;
  // A key of over a megabyte, far past SMALL_FILE_LIMIT.
  huge_key.lastNotified = "m:0.3.1." + std::string(1'100'000, '9') + "|a:-";
  Settings raw_path;
  // The byte 0xFF never occurs in UTF-8.
  raw_path.gamePath = "/games/World_of_Tanks\xFF";
  Settings raw_key;
  // 0xC0 followed by "|" is no UTF-8 sequence.
  raw_key.lastNotified = "m:0.3.1\xC0|a:-";
  const Case cases[] = {
      {"a file past what a load reads", huge_key},
      {"a game path that is not UTF-8", raw_path},
      {"a key that is not UTF-8", raw_key},
  };
  for (const Case& c : cases) {
    // The same old file is written before every case, so each refused save can be seen to leave
    // it.
    write_file(R"({"startInTray": true, "soundEnabled": false})");
    EXPECT_EQ(save_settings(c.settings), Result<void>(fail(SETTINGS_UNREADABLE_TEXT))) << c.name;
    EXPECT_EQ(test::read_all(file()), R"({"startInTray": true, "soundEnabled": false})") << c.name;
  }
  // A file of exactly the bound is written and read back whole (the key's two quotes take the
  // place of null's four letters).
  Settings largest;
  // Replacing null's four letters by n letters in two quotes changes the size by n - 2, so n =
  // SMALL_FILE_LIMIT - size + 2 brings the text exactly to the bound.
  largest.lastNotified = std::string(SMALL_FILE_LIMIT - settings_json(Settings{}).size() + 2, 'x');
  ASSERT_EQ(settings_json(largest).size(), SMALL_FILE_LIMIT);
  ASSERT_TRUE(save_settings(largest));
  EXPECT_EQ(load_settings(), largest);
}

// Runs the test body in another working folder and comes back afterwards.
class ScopedWorkingFolder {
 public:
  // The folder in force is kept before it changes, and the destructor goes back to it. Copies are
  // refused, so that it is restored only once.
  explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedWorkingFolder() { fs::current_path(previous_); }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  fs::path previous_;
};

class SettingsFolder : public test::TempDirTest {};

// APPDATA wins when set and valid UTF-8; otherwise XDG_CONFIG_HOME is used, then HOME's .config,
// then the relative "./Murv/updater". An APPDATA that is not UTF-8 is passed over. The three
// ScopedEnv objects restore each variable at the end of every row.
TEST_F(SettingsFolder, FollowsTheRoamingDataFolder) {
  const std::string home = (temp_ / "home").string();
  const std::string config = (temp_ / "config").string();
  struct Case {
    std::string_view name;
    std::optional<std::string> appdata;
    std::optional<std::string> xdg_config;
    std::optional<std::string> home;
    fs::path expected;
  };
  const Case cases[] = {
      {"APPDATA", (temp_ / "roaming").string(), config, home, temp_ / "roaming/Murv/updater"},
      {"XDG_CONFIG_HOME", std::nullopt, config, home, temp_ / "config/Murv/updater"},
      {"APPDATA not UTF-8", std::string("\xFF"), config, home, temp_ / "config/Murv/updater"},
      {"HOME", std::nullopt, std::nullopt, home, temp_ / "home/.config/Murv/updater"},
      {"nothing", std::nullopt, std::nullopt, std::nullopt, "./Murv/updater"},
  };
  for (const Case& c : cases) {
    test::ScopedEnv appdata("APPDATA", c.appdata);
    test::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg_config);
    test::ScopedEnv home_env("HOME", c.home);
    EXPECT_EQ(settings_dir(), c.expected) << c.name;
    EXPECT_EQ(settings_path(), c.expected / "settings.json") << c.name;
  }
}

TEST_F(SettingsFolder, WithoutAnyFolderTheWorkingFolderHoldsTheFile) {
  test::ScopedEnv appdata("APPDATA", std::nullopt);
  test::ScopedEnv xdg("XDG_CONFIG_HOME", std::nullopt);
  test::ScopedEnv home("HOME", std::nullopt);
  // With no variable set the path is relative, so it lands in the temporary working folder.
  const ScopedWorkingFolder working(temp_.path());
  ASSERT_TRUE(save_settings(quiet()));
  EXPECT_EQ(test::read_all(temp_ / "Murv/updater/settings.json"), settings_json(quiet()));
  EXPECT_EQ(settings_json(load_settings()), settings_json(quiet()));
}

}  // namespace
}  // namespace murv
