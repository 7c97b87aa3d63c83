#include "desktop/launch_at_login.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <glib.h>
#include <glib/gstdio.h>

#include "base/platform/system.h"
#include "desktop/desktop_entry.h"
#include "desktop/gtk/app_core.h"

namespace murv::desktop {
namespace {

// The user's configuration folder by the XDG rule: $XDG_CONFIG_HOME when it is set and not empty,
// else ~/.config. Read from the environment at each call, as the settings folder is:
// g_get_user_config_dir() keeps its first answer for the life of the process.
std::filesystem::path user_config_dir() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    return config;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home != nullptr && *home != '\0' ? home : g_get_home_dir()) /
         ".config";
}

// The XDG autostart entry of this application, named after its package.
std::filesystem::path entry_path(const AppCore& core) {
  return user_config_dir() / "autostart" / (core.context.package.package_name + ".desktop");
}

std::string error_text(GError* error, const std::string& otherwise) {
  std::string text = error != nullptr ? error->message : otherwise;
  g_clear_error(&error);
  return text;
}

}  // namespace

Result<void> LaunchAtLogin::enable() const {
  const AppCore& core = *app_.core();
  const std::filesystem::path program = MURV_TRY(platform::current_exe_path());
  const std::string text = autostart_entry_text(
      core.context.product_name, desktop_entry_exec(program, core.parts.launch_arguments));
  const std::filesystem::path path = entry_path(core);
  if (g_mkdir_with_parents(path.parent_path().c_str(), 0700) != 0) {
    return fail(std::string(g_strerror(errno)) + ": " + path.parent_path().string());
  }
  GError* error = nullptr;
  // Written to a temporary file beside it, flushed, then renamed over the old entry.
  if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                static_cast<GFileSetContentsFlags>(G_FILE_SET_CONTENTS_CONSISTENT |
                                                                   G_FILE_SET_CONTENTS_DURABLE),
                                0644, &error)) {
    return fail(error_text(error, "cannot write " + path.string()));
  }
  return {};
}

Result<void> LaunchAtLogin::disable() const {
  const std::filesystem::path path = entry_path(*app_.core());
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) {
    return fail(error.message() + ": " + path.string());
  }
  return {};
}

Result<bool> LaunchAtLogin::is_enabled() const {
  const std::filesystem::path path = entry_path(*app_.core());
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error && error != std::errc::no_such_file_or_directory) {
    return fail(error.message() + ": " + path.string());
  }
  return std::filesystem::is_regular_file(status);
}

}  // namespace murv::desktop
