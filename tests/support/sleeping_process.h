#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace murv::test {

// A program that sleeps for the seconds its first argument gives: /bin/sleep here, the tests' own
// sleeper in the Windows build.
std::filesystem::path sleeper_program();

// A process of the sleeper (or a copy of it) started under a program name of the test's choice,
// ended and reaped when the object goes. The game probe scans every process of the machine, so
// test programs that start one named like the game client, and those that expect none to run,
// share the ctest resource lock "game-client-process".
class SleepingProcess {
 public:
  SleepingProcess(const std::filesystem::path& program, const std::string& argv0);
  ~SleepingProcess();
  SleepingProcess(const SleepingProcess&) = delete;
  SleepingProcess& operator=(const SleepingProcess&) = delete;

  [[nodiscard]] bool started() const { return started_; }

 private:
  pid_t pid_ = 0;
  void* handle_ = nullptr;  // the process on Windows
  bool started_ = false;
};

}  // namespace murv::test
