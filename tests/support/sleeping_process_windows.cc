#include <windows.h>

#include <string>

#include "tests/support/sleeping_process.h"

namespace murv::test {

std::filesystem::path sleeper_program() {
  return MURV_TEST_SLEEPER;
}

// CreateProcessW returns once the program's file is mapped as the new process's image, so from
// then on the file is held as a running program's file is.
SleepingProcess::SleepingProcess(const std::filesystem::path& program, const std::string& argv0) {
  std::wstring command_line = L"\"" + std::filesystem::path(argv0).wstring() + L"\" 600";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  started_ = CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                            CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process) != 0;
  if (started_) {
    CloseHandle(process.hThread);
    handle_ = process.hProcess;
  }
}

SleepingProcess::~SleepingProcess() {
  if (started_) {
    const HANDLE process = static_cast<HANDLE>(handle_);
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    CloseHandle(process);
  }
}

}  // namespace murv::test
