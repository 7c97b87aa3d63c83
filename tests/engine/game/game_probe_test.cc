#include "engine/game/game_probe.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

// One test on purpose: the cases must not overlap, or a client started by one would be seen by
// another.
TEST(GameProbe, FindsAProcessNamedLikeTheClient) {
  const test::TempDir temp;
  const std::filesystem::path client = temp / "WorldOfTanks.exe";
  const std::filesystem::path other = temp / "WorldOfTanksX.exe";
  std::filesystem::copy_file("/bin/sleep", client);
  std::filesystem::copy_file("/bin/sleep", other);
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
  EXPECT_FALSE(is_game_running()) << "an ended client still counts";
  {
    // A Windows program run through Wine shows its Windows path as its program name, and the
    // loader names the process after its executable.
    const test::SleepingProcess process(client, "C:\\Games\\World_of_Tanks\\WORLDOFTANKS.EXE");
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(is_game_running());
  }
  {
    // The process's own name comes first: one renamed only in its arguments is not the client.
    const test::SleepingProcess process(other, "C:\\Games\\World_of_Tanks\\WorldOfTanks.exe");
    ASSERT_TRUE(process.started());
    EXPECT_FALSE(is_game_running());
  }
}

}  // namespace
}  // namespace murv
