/*
 * Manages the current user's start-up entry in the registry. enable_launch_at_login writes the Run
 * text value, then, only if the StartupApproved key can be opened, the binary enabled mark under
 * the same name. disable_launch_at_login and is_launch_at_login_enabled touch only the Run value.
 * Key closes each opened key when it leaves scope, and registry_failure turns a registry status
 * into failure text.
 */
#include "base/platform/windows/launch_at_login.h"

#include <windows.h>

#include <array>

#include "base/platform/files.h"
#include "base/platform/text_encoding.h"
#include "base/platform/windows/wide_text.h"

namespace murv::platform::windows {
namespace {

constexpr const wchar_t* RUN_KEY = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* APPROVED_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";
// The mark of an enabled entry: the first byte 2, the other eleven 0.
constexpr std::array<BYTE, 12> ENABLED_MARK = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// LSTATUS codes are Windows error numbers, so with system_category they yield the system's message
// followed by "(os error N)".
std::unexpected<std::string> registry_failure(LSTATUS status) {
  return fail(describe_io_error(std::error_code(static_cast<int>(status), std::system_category())));
}

// A registry key that is closed when the object goes.
class Key {
 public:
  // Takes ownership of an open key; copying is deleted so that the key is closed only once.
  explicit Key(HKEY key) : key_(key) {}
  ~Key() { RegCloseKey(key_); }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

}  // namespace

std::string launch_command(const std::filesystem::path& program,
                           std::span<const std::string> arguments) {
  std::string command = narrow_lossy(program.native());
  // Only the program path is quoted; arguments are appended as given. For example, C:\Program
  // Files\m.exe with "--hidden" gives "C:\Program Files\m.exe" --hidden, with the path in quotes.
  if (command.find(' ') != std::string::npos) {
    command.insert(command.begin(), '"');
    command.push_back('"');
  }
  for (const std::string& argument : arguments) {
    command.push_back(' ');
    command += argument;
  }
  return command;
}

Result<void> enable_launch_at_login(std::string_view name, const std::filesystem::path& program,
                                    std::span<const std::string> arguments) {
  const std::wstring value_name = widen(name);
  const std::wstring data = widen(launch_command(program, arguments));
  HKEY run = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, RUN_KEY, 0, nullptr, 0, KEY_SET_VALUE,
                                   nullptr, &run, nullptr);
  if (status != ERROR_SUCCESS) {
    return registry_failure(status);
  }
  {
    const Key key(run);
    // The byte count includes the terminating null: a 10-character command is stored as 22 bytes.
    status = RegSetValueExW(key.get(), value_name.c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(data.c_str()),
                            static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  }
  if (status != ERROR_SUCCESS) {
    return registry_failure(status);
  }
  // The list of start-up programs is the system's: its key is only opened, never created.
  HKEY approved = nullptr;
  // When the key cannot be opened, the call still succeeds, because the Run value is already
  // written.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, APPROVED_KEY, 0, KEY_SET_VALUE, &approved) !=
      ERROR_SUCCESS) {
    return {};
  }
  const Key key(approved);
  status = RegSetValueExW(key.get(), value_name.c_str(), 0, REG_BINARY, ENABLED_MARK.data(),
                          static_cast<DWORD>(ENABLED_MARK.size()));
  if (status != ERROR_SUCCESS) {
    return registry_failure(status);
  }
  return {};
}

Result<void> disable_launch_at_login(std::string_view name) {
  // The StartupApproved mark is left in place.
  const LSTATUS status = RegDeleteKeyValueW(HKEY_CURRENT_USER, RUN_KEY, widen(name).c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    return registry_failure(status);
  }
  return {};
}

Result<bool> is_launch_at_login_enabled(std::string_view name) {
  // With null buffers the call only checks the value. A value of another type returns an error
  // status, not false.
  const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, RUN_KEY, widen(name).c_str(),
                                      RRF_RT_REG_SZ, nullptr, nullptr, nullptr);
  if (status == ERROR_FILE_NOT_FOUND) {
    return false;
  }
  if (status != ERROR_SUCCESS) {
    return registry_failure(status);
  }
  return true;
}

}  // namespace murv::platform::windows
