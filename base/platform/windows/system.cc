#include "base/platform/system.h"

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "base/platform/files.h"
#include "base/platform/processes.h"
#include "base/platform/windows/wide_text.h"
#include "base/platform/windows_tool_output.h"

namespace murv::platform {
namespace {

// The variable's value as Windows keeps it, in UTF-16; none when it is unset.
std::optional<std::wstring> env_wide(const char* name) {
  const std::wstring wide_name = windows::widen(name);
  std::wstring value(64, L'\0');
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length =
        GetEnvironmentVariableW(wide_name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
      return std::nullopt;
    }
    if (length < value.size()) {
      value.resize(length);
      return value;
    }
    value.resize(length);  // too small: the length needed, its terminator counted
  }
}

// A per-user folder named by a variable whose value is valid Unicode; "." otherwise.
std::filesystem::path data_dir(const char* name) {
  const std::optional<std::wstring> value = env_wide(name);
  if (!value || !windows::narrow(*value)) {
    return ".";
  }
  return std::filesystem::path(*value);
}

}  // namespace

std::optional<std::string> env_text(const char* name) {
  const std::optional<std::wstring> value = env_wide(name);
  if (!value) {
    return std::nullopt;
  }
  return windows::narrow(*value);
}

std::filesystem::path roaming_data_dir() {
  return data_dir("APPDATA");
}

std::filesystem::path local_data_dir() {
  return data_dir("LOCALAPPDATA");
}

std::optional<std::filesystem::path> drive_root(char letter) {
  const char upper =
      letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  if (upper < 'A' || upper > 'Z') {
    return std::nullopt;
  }
  if ((GetLogicalDrives() & (1u << (upper - 'A'))) == 0) {
    return std::nullopt;
  }
  return std::filesystem::path(std::wstring{static_cast<wchar_t>(upper), L':', L'\\'});
}

std::vector<std::filesystem::path> steam_registry_roots() {
  static constexpr std::array<std::string_view, 4> ARGUMENTS = {
      "query", R"(HKCU\Software\Valve\Steam)", "/v", "SteamPath"};
  const std::vector<std::string> arguments(ARGUMENTS.begin(), ARGUMENTS.end());
  std::vector<std::filesystem::path> roots;
  if (const std::optional<CapturedRun> run = run_captured("reg", arguments)) {
    if (const std::optional<std::string> root = steam_path_from_reg_output(run->out)) {
      roots.push_back(path_from_text(*root));
    }
  }
  return roots;
}

Result<std::filesystem::path> current_exe_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      return fail(describe_io_error(windows::last_error()));
    }
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path);
    }
    path.resize(path.size() * 2);  // cut short: try again with more room
  }
}

std::uint32_t current_process_id() {
  return GetCurrentProcessId();
}

// The C runtime on Windows takes the zone from the system's settings (or TZ) at its first
// local-time conversion and keeps it; no zone file is looked up again at each conversion, so there
// is nothing to settle.
void settle_local_time_zone() {}

}  // namespace murv::platform
