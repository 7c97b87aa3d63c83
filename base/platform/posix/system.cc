#include "base/platform/system.h"

#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "base/platform/files.h"
#include "base/platform/text_encoding.h"

namespace murv::platform {

std::optional<std::string> env_text(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || !is_valid_utf8(value)) {
    return std::nullopt;
  }
  return std::string(value);
}

namespace {

// The Windows variable wins when it is set (also when it is empty, as on Windows); then the XDG
// folder, then its default below HOME.
std::filesystem::path data_dir(const char* windows_name, const char* xdg_name,
                               const char* home_default) {
  if (std::optional<std::string> value = env_text(windows_name)) {
    return *value;
  }
  if (std::optional<std::string> xdg = env_text(xdg_name); xdg && !xdg->empty()) {
    return *xdg;
  }
  if (std::optional<std::string> home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / home_default;
  }
  return ".";
}

}  // namespace

std::filesystem::path roaming_data_dir() {
  return data_dir("APPDATA", "XDG_CONFIG_HOME", ".config");
}

std::filesystem::path local_data_dir() {
  return data_dir("LOCALAPPDATA", "XDG_DATA_HOME", ".local/share");
}

namespace {

// The Wine prefix as Wine itself finds it: $WINEPREFIX, else ~/.wine. An empty variable names no
// folder and counts as unset.
std::optional<std::filesystem::path> wine_prefix() {
  if (std::optional<std::string> prefix = env_text("WINEPREFIX"); prefix && !prefix->empty()) {
    return std::filesystem::path(*prefix);
  }
  if (std::optional<std::string> home = env_text("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home) / ".wine";
  }
  return std::nullopt;
}

bool is_folder(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

char ascii_lower_letter(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::optional<std::filesystem::path> drive_root(char letter) {
  const char lower = ascii_lower_letter(letter);
  if (lower < 'a' || lower > 'z') {
    return std::nullopt;
  }
  const std::optional<std::filesystem::path> prefix = wine_prefix();
  if (!prefix) {
    return std::nullopt;
  }
  std::filesystem::path root = *prefix / "dosdevices" / std::string{lower, ':'};
  if (!is_folder(root)) {
    return std::nullopt;
  }
  return root;
}

std::vector<std::filesystem::path> steam_registry_roots() {
  std::vector<std::filesystem::path> roots;
  const std::optional<std::string> home = env_text("HOME");
  if (!home || home->empty()) {
    return roots;
  }
  for (const char* below_home : {".local/share/Steam", ".steam/steam"}) {
    std::filesystem::path root = std::filesystem::path(*home) / below_home;
    if (is_folder(root)) {
      roots.push_back(std::move(root));
    }
  }
  return roots;
}

Result<std::filesystem::path> current_exe_path() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    return fail(describe_io_error(error));
  }
  return path;
}

std::uint32_t current_process_id() {
  return static_cast<std::uint32_t>(::getpid());
}

void settle_local_time_zone() {
  constexpr const char* SYSTEM_ZONE_FILE = "/etc/localtime";
  if (std::getenv("TZ") != nullptr || ::access(SYSTEM_ZONE_FILE, R_OK) != 0) {
    return;  // a zone of the user's own, or none on the system: the C library's default stays
  }
  ::setenv("TZ", ":/etc/localtime", 0);
  ::tzset();
}

}  // namespace murv::platform
