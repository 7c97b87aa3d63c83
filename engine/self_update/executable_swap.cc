#include "engine/self_update/executable_swap.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/app_folders.h"
#include "base/file_kind.h"
#include "base/file_replace.h"
#include "base/platform/files.h"
#include "base/platform/processes.h"
#include "base/platform/system.h"
#include "engine/self_update/self_update_texts.h"

namespace murv {
namespace {

constexpr int OLD_FILE_ATTEMPTS = 20;
constexpr std::chrono::milliseconds OLD_FILE_RETRY_PAUSE(500);

std::filesystem::path with_extension(std::filesystem::path path, const char* extension) {
  return path.replace_extension(extension);
}

void remove_ignoring_errors(const std::filesystem::path& path) {
  std::ignore = platform::remove_file(path);
}

void pause_unless_stopped(std::stop_token stop, std::chrono::milliseconds pause) {
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  std::ignore = woken.wait_for(lock, stop, pause, [] { return false; });
}

}  // namespace

UpdateFiles update_files(const std::filesystem::path& exe) {
  return {exe, with_extension(exe, "new.exe"), with_extension(exe, "old.exe")};
}

// The renames go through the platform layer, whose errors are the operating system's own: the
// standard library's rename on Windows gives a few POSIX errors in their place (a missing file
// comes back as an I/O error), which the texts could not describe.
Result<void> swap_in_new_executable(const UpdateFiles& files) {
  if (const std::error_code error = platform::rename_file(files.exe, files.old_file)) {
    return fail(std::string(OLD_APP_ASIDE_FAILED_TEXT) + platform::describe_io_error(error));
  }
  if (const std::error_code error = platform::rename_file(files.new_file, files.exe)) {
    std::ignore = platform::rename_file(files.old_file, files.exe);
    remove_ignoring_errors(files.new_file);
    return fail(std::string(APP_REPLACE_FAILED_TEXT) + platform::describe_io_error(error));
  }
  return {};
}

std::filesystem::path update_leftovers_dir() {
  return local_app_dir() / "update";
}

AppUpdaterOptions default_app_updater_options() {
  return {
      .locate_exe = [] { return platform::current_exe_path(); },
      .retry_pause = [](std::stop_token stop) { pause_unless_stopped(stop, OLD_FILE_RETRY_PAUSE); },
  };
}

AppUpdater::AppUpdater() : AppUpdater(default_app_updater_options()) {}

AppUpdater::AppUpdater(AppUpdaterOptions options) : options_(std::move(options)) {}

Result<SwapOutcome> AppUpdater::apply_app_update(std::span<const unsigned char> bytes,
                                                 bool restart_hidden) {
  const std::lock_guard lock(mutex_);
  if (started_new_) {
    return SwapOutcome::StartedEarlier;
  }
  MURV_TRY(swap_and_start(bytes, restart_hidden));
  return SwapOutcome::Started;
}

Result<void> AppUpdater::swap_and_start(std::span<const unsigned char> bytes, bool restart_hidden) {
  const std::filesystem::path exe = MURV_TRY(options_.locate_exe());
  const UpdateFiles files = update_files(exe);
  // The new file must be runnable before it is started; a failure to make it so counts as a
  // failed write.
  if (const std::error_code error = write_whole_file(files.new_file, bytes, FileMode::Executable)) {
    return fail(std::string(NEW_APP_WRITE_FAILED_TEXT) + platform::describe_io_error(error));
  }
  remove_ignoring_errors(files.old_file);
  MURV_TRY(swap_in_new_executable(files));

  // From here the new version is in place whatever happens; a failed start leaves it there and
  // the previous version as the old file, for the next start to clean up.
  std::vector<std::string> arguments;
  if (restart_hidden) {
    arguments.emplace_back("--autostart");
  }
  if (Result<void> started = platform::start_detached(files.exe, arguments); !started) {
    return fail(std::string(NEW_APP_START_FAILED_TEXT) + started.error());
  }
  started_new_ = true;
  return {};
}

void AppUpdater::cleanup_update_leftovers(std::stop_token stop) {
  if (const Result<std::filesystem::path> exe = options_.locate_exe()) {
    const UpdateFiles files = update_files(*exe);
    {
      const std::lock_guard lock(mutex_);
      remove_ignoring_errors(files.new_file);
    }
    for (int attempt = 0; attempt < OLD_FILE_ATTEMPTS; ++attempt) {
      if (try_remove_old_file(files.old_file) || stop.stop_requested()) {
        break;
      }
      options_.retry_pause(stop);
    }
  }
  const std::filesystem::path folder = update_leftovers_dir();
  for (const char* name : {"pending.exe", "pending.exe.part", "apply.cmd"}) {
    remove_ignoring_errors(folder / name);
  }
}

bool AppUpdater::try_remove_old_file(const std::filesystem::path& old_file) {
  const std::lock_guard lock(mutex_);
  if (!path_exists(old_file)) {
    return true;
  }
  return !platform::remove_file(old_file);
}

}  // namespace murv
