#include <windows.h>

#include <functional>
#include <string>
#include <system_error>

#include "tests/support/named_pipe.h"

namespace murv::test {

namespace {

// A pipe name of this process, unique for each path a test asks for.
std::wstring pipe_name(const std::filesystem::path& path) {
  return L"\\\\.\\pipe\\murv-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(std::hash<std::wstring>{}(path.wstring()));
}

}  // namespace

NamedPipe::NamedPipe(std::filesystem::path path) : path_(pipe_name(path)) {
  const HANDLE server =
      CreateNamedPipeW(path_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT,
                       PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                            "CreateNamedPipeW " + path_.string());
  }
  server_ = server;
}

NamedPipe::~NamedPipe() {
  CloseHandle(static_cast<HANDLE>(server_));
}

// Connects as a client and lets go at once, which ends whoever waits for one.
void NamedPipe::open_other_end() const {
  const HANDLE handle = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
  }
}

}  // namespace murv::test
