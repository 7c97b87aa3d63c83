#include "base/platform/processes.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/platform/system.h"
#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

using Args = std::vector<std::string>;

TEST(RunCaptured, CapturesBothStreamsAndTheExitCodeOfAHiddenTool) {
  const Args args = {"/c", "echo out& echo err 1>&2& exit /b 3"};
  const std::optional<CapturedRun> run = run_captured("cmd", args);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->out, "out\r\n");
  EXPECT_EQ(run->err, "err \r\n");
  EXPECT_EQ(run->exit_code, 3);
}

TEST(RunCaptured, StandardInputIsEmpty) {
  // `more` copies its input: with an empty input it ends at once and prints nothing.
  const std::optional<CapturedRun> run = run_captured("cmd", Args{"/c", "more"});
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->out, "");
}

TEST(RunCaptured, ReadsTheRegistryToolsRealOutput) {
  const std::optional<CapturedRun> run =
      run_captured("reg", Args{"query", R"(HKCU\Software\Murv\NoSuchKey)"});
  ASSERT_TRUE(run.has_value());
  EXPECT_NE(run->exit_code, 0);
  const std::optional<CapturedRun> found =
      run_captured("reg", Args{"query", R"(HKLM\Software\Microsoft\Windows NT\CurrentVersion)",
                               "/v", "CurrentVersion"});
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->exit_code, 0);
  EXPECT_NE(found->out.find("REG_SZ"), std::string::npos) << found->out;
}

TEST(RunCaptured, ToolThatCannotBeStartedGivesNone) {
  EXPECT_FALSE(run_captured("murv-no-such-tool", {}).has_value());
  EXPECT_FALSE(run_captured(R"(C:\nonexistent\tool.exe)", {}).has_value());
}

class StartDetached : public test::TempDirTest {};

// The program is started as it is named, its arguments quoted so that it reads them back as
// given; reg.exe, started this way, leaves the value it was told to write.
TEST_F(StartDetached, StartsAProgramWithItsArguments) {
  std::wstring system(MAX_PATH, L'\0');
  system.resize(GetSystemDirectoryW(system.data(), MAX_PATH));
  const std::string key = R"(HKCU\Software\Murv\DetachedStart)";
  const Args args = {"add", key, "/v", "Mark", "/d", "two words \"quoted\"", "/f"};
  ASSERT_TRUE(start_detached(std::filesystem::path(system) / "reg.exe", args).has_value());
  std::optional<CapturedRun> query;
  for (int i = 0; i < 300; ++i) {
    query = run_captured("reg", Args{"query", key, "/v", "Mark"});
    if (query && query->exit_code == 0) {
      break;
    }
    Sleep(100);
  }
  ASSERT_TRUE(query && query->exit_code == 0) << "the started program left no value";
  EXPECT_NE(query->out.find("two words \"quoted\""), std::string::npos) << query->out;
  (void)run_captured("reg", Args{"delete", key, "/f"});
}

TEST_F(StartDetached, ReportsAProgramThatCannotBeStarted) {
  const std::filesystem::path text = temp_.write("not-a-program.exe", "just text\n");
  struct Case {
    std::filesystem::path program;
    std::string ending;
  };
  const Case cases[] = {
      {temp_ / "missing.exe", "(os error 2)"},
      {text, "(os error 193)"},  // not a valid Win32 application
  };
  for (const Case& c : cases) {
    const Result<void> started = start_detached(c.program, {});
    ASSERT_FALSE(started.has_value()) << c.program;
    EXPECT_TRUE(started.error().ends_with(c.ending)) << started.error();
  }
}

// Wine's tasklist lists no process, whatever runs; the probe must read that as "not running".
TEST(ImageRunning, AnImageThatDoesNotRunIsNotListed) {
  EXPECT_FALSE(is_image_running("WorldOfTanks.exe"));
}

}  // namespace
}  // namespace murv::platform
