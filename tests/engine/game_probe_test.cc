#include "engine/game_probe.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/file_text.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace murv {
namespace {

TEST(TasklistOutput, ListsTheClientOnlyByItsQuotedImageName) {
  struct Case {
    const char* output;
    bool listed;
  };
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
    EXPECT_EQ(tasklist_lists_image(c.output, GAME_IMAGE_NAME), c.listed) << c.output;
  }
}

// A process of /bin/sleep started under a program name of the test's choice, ended and reaped
// when the object goes.
class SleepingProcess {
 public:
  SleepingProcess(const std::filesystem::path& program, const std::string& argv0) {
    std::string duration = "600";
    char* argv[] = {const_cast<char*>(argv0.c_str()), duration.data(), nullptr};
    started_ = ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
    // The spawn returns while the kernel is still setting up the new program's arguments, so
    // the test waits until the process table shows them.
    const std::filesystem::path command_line =
        std::filesystem::path("/proc") / std::to_string(pid_) / "cmdline";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (started_ && !read_file_bytes(command_line).value_or("").starts_with(argv0) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~SleepingProcess() {
    if (started_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return started_; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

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
    const SleepingProcess process(other, other.string());
    ASSERT_TRUE(process.started());
    EXPECT_FALSE(is_game_running());
  }
  {
    const SleepingProcess process(client, client.string());
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(is_game_running());
  }
  EXPECT_FALSE(is_game_running()) << "an ended client still counts";
  {
    // A Windows program run through Wine shows its Windows path as its program name.
    const SleepingProcess process(other, "C:\\Games\\World_of_Tanks\\WORLDOFTANKS.EXE");
    ASSERT_TRUE(process.started());
    EXPECT_TRUE(is_game_running());
  }
}

}  // namespace
}  // namespace murv
