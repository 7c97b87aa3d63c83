#include "tests/support/sleeping_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "base/file_text.h"

extern char** environ;

namespace murv::test {

std::filesystem::path sleeper_program() {
  return "/bin/sleep";
}

SleepingProcess::SleepingProcess(const std::filesystem::path& program, const std::string& argv0) {
  std::string duration = "600";
  char* argv[] = {const_cast<char*>(argv0.c_str()), duration.data(), nullptr};
  started_ = ::posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv, environ) == 0;
  // The spawn returns while the kernel is still setting up the new program's arguments, so the
  // test waits until the process table shows them.
  const std::filesystem::path command_line =
      std::filesystem::path("/proc") / std::to_string(pid_) / "cmdline";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (started_ && !read_file_bytes(command_line, 1 << 20).value_or("").starts_with(argv0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

SleepingProcess::~SleepingProcess() {
  if (started_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

}  // namespace murv::test
