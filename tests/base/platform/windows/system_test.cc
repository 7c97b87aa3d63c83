/*
 * Checks the Windows platform layer against the running system: environment reads, per-user data
 * folders, drive roots, path texts, the Steam registry root and the program's own path. The
 * environment and registry tests set values, then read them back through the functions under test.
 * WideEnv sets the ill-formed UTF-16 that the narrow strings of test::ScopedEnv cannot carry.
 */
#include "base/platform/system.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/native_path.h"
#include "base/platform/processes.h"
#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

using Paths = std::vector<std::filesystem::path>;

// Sets a variable to UTF-16 that UTF-8 cannot carry, for the life of the object.
class WideEnv {
 public:
  // Goes straight to the wide API, with no UTF-8 step on the way.
  WideEnv(const wchar_t* name, const std::wstring& value) : name_(name) {
    SetEnvironmentVariableW(name, value.c_str());
  }
  // A null value deletes the variable, so no earlier value is restored.
  ~WideEnv() { SetEnvironmentVariableW(name_, nullptr); }
  WideEnv(const WideEnv&) = delete;
  WideEnv& operator=(const WideEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object.
  const wchar_t* name_;
};

// A low surrogate with no high one before it has no UTF-8 form.
const std::wstring LONE_SURROGATE = std::wstring(L"C:\\Users\\bad") + wchar_t(0xDC00);

TEST(Environment, IsReadAsUnicodeFromTheSystemsUtf16) {
  test::ScopedEnv text("MURV_TEST_TEXT", "Ігри");
  EXPECT_EQ(env_text("MURV_TEST_TEXT"), "Ігри");
  test::ScopedEnv empty("MURV_TEST_EMPTY", "");
  EXPECT_EQ(env_text("MURV_TEST_EMPTY"), "");  // an empty value is a value, as Windows keeps it
  EXPECT_EQ(env_text("MURV_TEST_UNSET"), std::nullopt);
  const WideEnv bad(L"MURV_TEST_BAD", LONE_SURROGATE);
  // Text that cannot become UTF-8 reads as nullopt, like an unset variable.
  EXPECT_EQ(env_text("MURV_TEST_BAD"), std::nullopt);
  // A value longer than the first guess at its size.
  const std::string long_value(5000, 'x');
  test::ScopedEnv long_env("MURV_TEST_LONG", long_value);
  EXPECT_EQ(env_text("MURV_TEST_LONG"), long_value);
}

TEST(Environment, PerUserFoldersComeFromAppDataAndLocalAppData) {
  {
    test::ScopedEnv roaming("APPDATA", "C:\\Users\\Гравець\\AppData\\Roaming");
    test::ScopedEnv local("LOCALAPPDATA", "C:\\Users\\Гравець\\AppData\\Local");
    EXPECT_EQ(roaming_data_dir(), std::filesystem::path(L"C:\\Users\\Гравець\\AppData\\Roaming"));
    EXPECT_EQ(local_data_dir(), std::filesystem::path(L"C:\\Users\\Гравець\\AppData\\Local"));
  }
  {
    // A nullopt value unsets the variable, and both folders then fall back to ".".
    test::ScopedEnv roaming("APPDATA", std::nullopt);
    test::ScopedEnv local("LOCALAPPDATA", std::nullopt);
    EXPECT_EQ(roaming_data_dir(), ".");
    EXPECT_EQ(local_data_dir(), ".");
  }
  const WideEnv roaming(L"APPDATA", LONE_SURROGATE);
  EXPECT_EQ(roaming_data_dir(), ".");
}

TEST(Drives, AreTheSystemsDriveLetters) {
  const DWORD drives = GetLogicalDrives();
  // Bit n of the mask is the letter 'A' + n, so drive C is bit 2.
  ASSERT_NE(drives & (1u << ('C' - 'A')), 0u) << "a Windows system without drive C";
  EXPECT_EQ(drive_root('C'), std::filesystem::path(L"C:\\"));
  EXPECT_EQ(drive_root('c'), std::filesystem::path(L"C:\\"));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const bool exists = (drives & (1u << (letter - 'A'))) != 0;
    EXPECT_EQ(drive_root(letter).has_value(), exists) << letter;
  }
  EXPECT_EQ(drive_root('1'), std::nullopt);
  EXPECT_EQ(drive_root(':'), std::nullopt);
}

TEST(Drives, PathTextsBecomeWindowsPaths) {
  char missing = 0;
  // Finds the highest absent letter, for the case of a well-formed path on a missing drive.
  for (char letter = 'Z'; letter >= 'A' && missing == 0; --letter) {
    if ((GetLogicalDrives() & (1u << (letter - 'A'))) == 0) {
      missing = letter;
    }
  }
  ASSERT_NE(missing, 0);
  struct Case {
    std::string text;
    std::optional<std::filesystem::path> expected;
  };
  // Runs of either separator collapse, a trailing one is dropped, the letter is upper-cased, a
  // root keeps its backslash and a UNC path stays as given.
  const Case cases[] = {
      {R"(c:\\Games\\World_of_Tanks_EU\\)", L"C:\\Games\\World_of_Tanks_EU"},
      {"C:/Ігри//WoT", L"C:\\Ігри\\WoT"},
      {R"(C:\)", L"C:\\"},
      {std::string{missing} + R"(:\Games\World_of_Tanks_EU)", std::nullopt},
      {R"(\\server\share\Ігри)", L"\\\\server\\share\\Ігри"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(native_path(c.text), c.expected) << "text: " << c.text;
  }
}

// Runs reg.exe as a test's own hand on the registry.
void reg(const std::vector<std::string>& arguments) {
  // A failed ASSERT ends only this helper; the calling test goes on.
  const std::optional<CapturedRun> run = run_captured("reg", arguments);
  ASSERT_TRUE(run);
  ASSERT_EQ(run->exit_code, 0) << run->out << run->err;
}

// reg writes its output to a pipe in the console's code page, not UTF-8, so the value here is
// ASCII.
TEST(SteamRegistry, TheRootIsTheSteamPathValueThatRegShows) {
  const std::string key = R"(HKCU\Software\Valve\Steam)";
  // Forward slashes in the stored value come back as backslashes.
  reg({"add", key, "/v", "SteamPath", "/t", "REG_SZ", "/d", "c:/program files (x86)/steam", "/f"});
  EXPECT_EQ(steam_registry_roots(), Paths{L"c:\\program files (x86)\\steam"});

  // An empty value gives no root, as does the deleted key below.
  reg({"add", key, "/v", "SteamPath", "/t", "REG_SZ", "/d", "", "/f"});
  EXPECT_EQ(steam_registry_roots(), Paths{});
  reg({"delete", key, "/f"});
  EXPECT_EQ(steam_registry_roots(), Paths{});
}

TEST(CurrentExe, IsThisTestProgram) {
  const Result<std::filesystem::path> exe = current_exe_path();
  ASSERT_TRUE(exe) << exe.error();
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_EQ(exe->filename(), "base_platform_windows_system_test.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(*exe));
}

}  // namespace
}  // namespace murv::platform
