/*
 * Tests the check for a running client. tasklist_lists_image reads the CSV text of tasklist for
 * the client's quoted image name, and is_game_running looks at the processes of this machine. The
 * second test copies /bin/sleep under the client's name and under a longer near-miss name and runs
 * each through test::SleepingProcess, whose scope ends the process, so the probe is checked
 * before, during and after each run.
 */
#include "engine/game/game_probe.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

TEST(TasklistOutput, ListsTheClientOnlyByItsQuotedImageName) {
  struct Case {
    const char* output;
    bool listed;
  };
  // A row matches only when a quoted name, compared without case, opens a line after any blanks
  // and has its closing quote. Text before the quote on the same line hides it, even a single
  // stray byte, while the same byte on a line of its own does not. A longer name such as
  // WorldOfTanksX.exe and the no-tasks message give false.
  const Case cases[] = {
      {"\"WorldOfTanks.exe\",\"12345\",\"Console\",\"1\",\"2,345,678 K\"\r\n", true},
      {"\r\n  \t\"WorldOfTanks.exe\",\"12345\",\"Console\",\"1\",\"1 K\"\r\n", true},
      {"\"WORLDOFTANKS.EXE\",\"7\",\"Console\",\"1\",\"1 K\"", true},
      {"\"worldoftanks.exe\"", true},
      {"other line\n\"WorldOfTanks.exe\",\"7\"\n", true},
      {"INFO: No tasks are running which match the specified criteria.\r\n", false},
      {"\"WorldOfTanksX.exe\",\"12345\",\"Console\",\"1\",\"1 K\"\r\n", false},
      {"\"worldoftanks.exe", false},
      {"WorldOfTanks.exe,12345,Console,1,1 K", false},
      {"x \"WorldOfTanks.exe\",\"1\"", false},
      {"\xFF\"WorldOfTanks.exe\",\"1\"", false},
      {"\xFF\n\"WorldOfTanks.exe\",\"1\"", true},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tasklist_lists_image(c.output, GAME_EXE_NAME), c.listed) << c.output;
  }
}

// One test on purpose: the cases must not overlap, or a client started by one would be seen by
// another.
TEST(GameProbe, FindsAProcessNamedLikeTheClient) {
  const test::TempDir temp;
  const std::filesystem::path client = temp / "WorldOfTanks.exe";
  const std::filesystem::path other = temp / "WorldOfTanksX.exe";
  // Both copies are the same program and differ only in file name, so the probe must tell them
  // apart by name alone.
  std::filesystem::copy_file("/bin/sleep", client);
  std::filesystem::copy_file("/bin/sleep", other);
  // A client already running would make every later check meaningless.
  ASSERT_FALSE(is_game_running()) << "a client process runs on this machine";
  {
    const test::SleepingProcess process(other, other.string());
    ASSERT_TRUE(process.started());
    EXPECT_FALSE(is_game_running());
  }
  {
    const test::SleepingProcess process(client, client.string());
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(is_game_running());
  }
  // Each scope ends its process, so here the client must no longer be seen.
  EXPECT_FALSE(is_game_running()) << "an ended client still counts";
  {
    // A Windows program run through Wine shows its Windows path as its program name.
    const test::SleepingProcess process(other, "C:\\Games\\World_of_Tanks\\WORLDOFTANKS.EXE");
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(is_game_running());
  }
}

}  // namespace
}  // namespace murv
