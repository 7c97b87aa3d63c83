#include "base/platform/processes.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/platform/files.h"
#include "base/platform/text_encoding.h"
#include "base/platform/windows/wide_text.h"
#include "base/platform/windows_tool_output.h"

namespace murv::platform {
namespace {

// A handle that is closed when the object goes.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  HANDLE get() const { return handle_; }
  void reset(HANDLE handle = nullptr) {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
      CloseHandle(handle_);
    }
    handle_ = handle;
  }

 private:
  HANDLE handle_ = nullptr;
};

// One argument as the C runtime of the started program splits its command line again: quoted
// when it is empty or holds blanks or quotes, backslashes doubled only where they precede a quote.
void append_quoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line.push_back(L'"');
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

std::wstring command_line(const std::wstring& program, std::span<const std::string> arguments) {
  std::wstring line;
  append_quoted(line, program);
  for (const std::string& argument : arguments) {
    line.push_back(L' ');
    append_quoted(line, windows::widen(argument));
  }
  return line;
}

struct Pipe {
  UniqueHandle read;
  UniqueHandle write;  // inheritable, for the child
};

std::optional<Pipe> make_pipe() {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!CreatePipe(&read, &write, &inheritable, 0)) {
    return std::nullopt;
  }
  Pipe pipe{UniqueHandle(read), UniqueHandle(write)};
  SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
  return pipe;
}

void read_to_end(HANDLE handle, std::string& sink) {
  char buffer[8192];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    sink.append(buffer, got);
  }
}

// The attribute list that lets a child inherit exactly the given handles, so that a process that
// another thread starts at the same moment does not keep this one's pipes open.
class InheritList {
 public:
  explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_ = std::make_unique<unsigned char[]>(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.get());
    ok_ = InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
          UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                    handles_.size() * sizeof(HANDLE), nullptr, nullptr);
  }
  ~InheritList() {
    if (ok_) {
      DeleteProcThreadAttributeList(list_);
    }
  }
  InheritList(const InheritList&) = delete;
  InheritList& operator=(const InheritList&) = delete;

  bool ok() const { return ok_; }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<HANDLE> handles_;
  std::unique_ptr<unsigned char[]> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
  bool ok_ = false;
};

}  // namespace

std::optional<CapturedRun> run_captured(const std::string& program,
                                        std::span<const std::string> arguments) {
  std::optional<Pipe> out = make_pipe();
  std::optional<Pipe> err = make_pipe();
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  UniqueHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!out || !err || input.get() == INVALID_HANDLE_VALUE) {
    return std::nullopt;
  }
  InheritList inherit({input.get(), out->write.get(), err->write.get()});
  if (!inherit.ok()) {
    return std::nullopt;
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = out->write.get();
  startup.StartupInfo.hStdError = err->write.get();
  startup.lpAttributeList = inherit.get();

  // No application name: the system looks the program up as a command line names it (the
  // program's folder, the system folders, then PATH, with ".exe" added). No console window.
  std::wstring line = command_line(windows::widen(program), arguments);
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                     CREATE_NO_WINDOW | EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                     nullptr, nullptr, &startup.StartupInfo, &process);
  out->write.reset();
  err->write.reset();
  input.reset();
  if (!started) {
    return std::nullopt;
  }
  UniqueHandle process_handle(process.hProcess);
  UniqueHandle thread_handle(process.hThread);

  // Both pipes are read at the same time, so that a tool that fills one of them while the other
  // is being read cannot stall.
  CapturedRun run;
  {
    std::jthread error_reader([&] { read_to_end(err->read.get(), run.err); });
    read_to_end(out->read.get(), run.out);
  }
  WaitForSingleObject(process_handle.get(), INFINITE);
  DWORD code = 0;
  run.exit_code = GetExitCodeProcess(process_handle.get(), &code) ? static_cast<int>(code) : -1;
  return run;
}

Result<void> start_detached(const std::filesystem::path& program,
                            std::span<const std::string> arguments) {
  // The program is named as the application, so that nothing is searched for; the new process
  // inherits no handle of this one and lives in a process group of its own.
  std::wstring line = command_line(program.native(), arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE,
                      CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                      &startup, &process)) {
    return fail(describe_io_error(windows::last_error()));
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return {};
}

bool is_image_running(std::string_view image_name) {
  const std::vector<std::string> arguments = {"/FI", "IMAGENAME eq " + std::string(image_name),
                                              "/NH", "/FO", "CSV"};
  const std::optional<CapturedRun> run = run_captured("tasklist", arguments);
  return run && tasklist_lists_image(run->out, image_name);
}

}  // namespace murv::platform
