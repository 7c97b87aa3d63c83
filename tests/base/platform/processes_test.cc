/*
 * Runs real shell commands through run_captured and start_detached. run_captured must return both
 * output streams and the exit code, drain large output on both streams, and give none when the
 * tool cannot start. start_detached must leave no child to reap, pass arguments, working directory
 * and environment through, and report an exec failure with the system text.
 */
#include "base/platform/processes.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_for_file.h"

namespace murv::platform {
namespace {

using Args = std::vector<std::string>;

TEST(RunCaptured, CapturesBothStreamsWithEmptyInput) {
  // `cat` ends at once only when its standard input is empty.
  const Args args = {"-c", "cat; printf out; printf err >&2; exit 3"};
  const std::optional<CapturedRun> run = run_captured("sh", args);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->out, "out");
  EXPECT_EQ(run->err, "err");
  EXPECT_EQ(run->exit_code, 3);
}

TEST(RunCaptured, ReadsLargeOutputOnBothStreamsWithoutStalling) {
  // 300000 bytes go to stderr before 500000 go to stdout, which is more than a pipe usually holds.
  // If the streams were read one after the other, the child could block on the unread one and the
  // test would hang.
  const Args args = {"-c", "head -c 300000 /dev/zero >&2; head -c 500000 /dev/zero"};
  const std::optional<CapturedRun> run = run_captured("/bin/sh", args);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->out.size(), 500000u);
  EXPECT_EQ(run->err.size(), 300000u);
}

TEST(RunCaptured, ToolThatCannotBeStartedGivesNone) {
  // Both a name that is not on the search path and a missing absolute path count as a failed
  // start, not as a run with an exit code.
  EXPECT_FALSE(run_captured("murv-no-such-tool", {}).has_value());
  EXPECT_FALSE(run_captured("/nonexistent/tool", {}).has_value());
}

class StartDetached : public test::TempDirTest {};

TEST_F(StartDetached, StartsAProgramThatIsNotOurChild) {
  const std::filesystem::path record = temp_ / "record";
  test::ScopedEnv marker("MURV_DETACHED_MARK", "inherited");
  // In sh -c the word after the script becomes $0, so "two words" is $1 and the record path is $2.
  // The script writes a .tmp name and renames it so the waiting test never reads a half-written
  // record.
  const Args args = {"-c",
                     "printf '%s|%s|%s' \"$1\" \"$(pwd -P)\" \"$MURV_DETACHED_MARK\" > \"$2.tmp\"; "
                     "mv \"$2.tmp\" \"$2\"",
                     "sh", "two words", record.string()};
  ASSERT_TRUE(start_detached("/bin/sh", args).has_value());

  // The intermediate child has been reaped and the program is not a child of ours.
  int status = 0;
  // With WNOHANG, -1 with ECHILD means this process has no children at all, so the started program
  // is not ours and nothing is left to reap.
  EXPECT_EQ(::waitpid(-1, &status, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);

  ASSERT_TRUE(test::wait_for_file(record));
  // The record shows that the argument with a space arrived whole, that the working directory is
  // ours and that the environment was inherited.
  EXPECT_EQ(test::read_all(record),
            "two words|" + std::filesystem::canonical(std::filesystem::current_path()).string() +
                "|inherited");
}

TEST_F(StartDetached, ReportsAProgramThatCannotBeExecuted) {
  const std::filesystem::path text = temp_.write("not-a-program", "just text\n");
  // owner_all makes the text file executable, so its exec fails on the format rather than on
  // permission; permission denied comes from trying to run the folder.
  std::filesystem::permissions(text, std::filesystem::perms::owner_all);
  struct Case {
    std::filesystem::path program;
    std::string text;
  };
  const Case cases[] = {
      {text, "Exec format error (os error 8)"},
      {temp_ / "missing", "No such file or directory (os error 2)"},
      {temp_.path(), "Permission denied (os error 13)"},
  };
  for (const Case& c : cases) {
    const Result<void> started = start_detached(c.program, {});
    ASSERT_FALSE(started.has_value()) << c.program;
    EXPECT_EQ(started.error(), c.text) << c.program;
  }
}

}  // namespace
}  // namespace murv::platform
