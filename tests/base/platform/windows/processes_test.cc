#include "base/platform/processes.h"

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/platform/system.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for_file.h"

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

TEST_F(StartDetached, StartsAProgramWithItsArgumentsAndTheEnvironment) {
  const std::filesystem::path record = temp_ / "record.txt";
  test::ScopedEnv marker("MURV_DETACHED_MARK", "inherited");
  std::wstring system(MAX_PATH, L'\0');
  system.resize(GetSystemDirectoryW(system.data(), MAX_PATH));
  const std::filesystem::path cmd = std::filesystem::path(system) / "cmd.exe";
  const Args args = {"/c", "echo %MURV_DETACHED_MARK%> \"" + record.string() + "\""};
  ASSERT_TRUE(start_detached(cmd, args).has_value());
  ASSERT_TRUE(test::wait_for_file(record));
  // The shell may still be writing: wait for the whole line.
  for (int i = 0; i < 500 && test::read_all(record).find('\n') == std::string::npos; ++i) {
    Sleep(10);
  }
  EXPECT_EQ(test::read_all(record), "inherited\r\n");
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
