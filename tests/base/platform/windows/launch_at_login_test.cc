/*
 * Tests the Windows launch-at-login helpers against the real current-user registry, reading
 * results back with the reg tool under a test value name. enable writes a REG_SZ command line
 * under the Run key. When the StartupApproved key already exists, it also writes a REG_BINARY mark
 * there. disable deletes the Run value and may be repeated. The fixture's destructor removes both
 * after each test, so one test's state does not reach the next.
 */
#include "base/platform/windows/launch_at_login.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/platform/processes.h"

namespace murv::platform::windows {
namespace {

using Args = std::vector<std::string>;

constexpr std::string_view NAME = "Murv Updater Test";
const std::string RUN_KEY = R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Run)";
const std::string APPROVED_KEY =
    R"(HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\Run)";

// What `reg query <key> /v <NAME>` prints, or none when the value is not there.
std::optional<std::string> query(const std::string& key) {
  const std::optional<CapturedRun> run =
      run_captured("reg", Args{"query", key, "/v", std::string(NAME)});
  // reg exits non-zero when the key or value is missing, and that is read as absent.
  if (!run || run->exit_code != 0) {
    return std::nullopt;
  }
  return run->out;
}

class LaunchAtLogin : public ::testing::Test {
 protected:
  // Cleanup runs even when a test fails. Its results are ignored because the value or key may
  // already be gone; the whole StartupApproved key is deleted, not only the value.
  ~LaunchAtLogin() override {
    (void)run_captured("reg", Args{"delete", RUN_KEY, "/v", std::string(NAME), "/f"});
    (void)run_captured("reg", Args{"delete", APPROVED_KEY, "/f"});
  }
  const Args autostart_ = {"--autostart"};
};

TEST_F(LaunchAtLogin, TheCommandIsThePathThenTheArguments) {
  EXPECT_EQ(launch_command(L"C:\\Murv\\murv-updater.exe", autostart_),
            "C:\\Murv\\murv-updater.exe --autostart");
  // A path containing a space is quoted so the command splits at the right place; a path without
  // one is left bare.
  EXPECT_EQ(launch_command(L"C:\\Program Files\\Мурв\\murv-updater.exe", autostart_),
            "\"C:\\Program Files\\Мурв\\murv-updater.exe\" --autostart");
}

TEST_F(LaunchAtLogin, EnableWritesTheRunValueAndTheMarkWhereTheSystemKeepsIt) {
  // The StartupApproved key is created first, because the mark is written only where that key
  // exists.
  ASSERT_EQ(run_captured("reg", Args{"add", APPROVED_KEY, "/f"})->exit_code, 0);
  ASSERT_TRUE(enable_launch_at_login(NAME, L"C:\\Murv\\murv-updater.exe", autostart_));

  const std::optional<std::string> run = query(RUN_KEY);
  ASSERT_TRUE(run);
  EXPECT_NE(run->find("REG_SZ"), std::string::npos) << *run;
  EXPECT_NE(run->find("C:\\Murv\\murv-updater.exe --autostart"), std::string::npos) << *run;
  const std::optional<std::string> mark = query(APPROVED_KEY);
  ASSERT_TRUE(mark);
  EXPECT_NE(mark->find("REG_BINARY"), std::string::npos) << *mark;
  EXPECT_NE(mark->find("020000000000000000000000"), std::string::npos) << *mark;
  EXPECT_EQ(is_launch_at_login_enabled(NAME), true);

  // A later start from another place names the newest path.
  ASSERT_TRUE(enable_launch_at_login(NAME, L"D:\\Apps\\murv-updater.exe", autostart_));
  // Enabling again overwrites the value with the new path rather than failing.
  EXPECT_NE(query(RUN_KEY)->find("D:\\Apps\\murv-updater.exe --autostart"), std::string::npos);
}

TEST_F(LaunchAtLogin, WithoutTheSystemsListOnlyTheRunValueIsWritten) {
  (void)run_captured("reg", Args{"delete", APPROVED_KEY, "/f"});
  ASSERT_TRUE(enable_launch_at_login(NAME, L"C:\\Murv\\murv-updater.exe", autostart_));
  EXPECT_TRUE(query(RUN_KEY));
  // Without the key, enable still succeeds and does not create the key.
  EXPECT_FALSE(query(APPROVED_KEY));
}

TEST_F(LaunchAtLogin, DisableDeletesTheRunValueAndMayBeRepeated) {
  ASSERT_TRUE(enable_launch_at_login(NAME, L"C:\\Murv\\murv-updater.exe", autostart_));
  ASSERT_TRUE(disable_launch_at_login(NAME));
  EXPECT_FALSE(query(RUN_KEY));
  EXPECT_EQ(is_launch_at_login_enabled(NAME), false);
  // A second disable, with no value left to delete, still reports success.
  EXPECT_TRUE(disable_launch_at_login(NAME));
}

}  // namespace
}  // namespace murv::platform::windows
