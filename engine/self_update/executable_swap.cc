#include "engine/self_update/executable_swap.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "base/app_folders.h"
#include "base/digest.h"
#include "base/file_kind.h"
#include "base/file_replace.h"
#include "base/http_client.h"
#include "base/platform/file_lock.h"
#include "base/platform/files.h"
#include "base/platform/processes.h"
#include "base/platform/system.h"
#include "engine/self_update/self_update_texts.h"

namespace murv {
namespace {

constexpr int OLD_FILE_ATTEMPTS = 20;
constexpr std::chrono::milliseconds OLD_FILE_RETRY_PAUSE(500);
// How often a copy that waits for the lock looks again. The holder keeps it for one swap (a write
// of at most 40 MiB, two renames and a start) or one removal.
constexpr std::chrono::milliseconds LOCK_RETRY_PAUSE(10);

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

// Waits until this process holds the lock of the update files, or until a stop is requested. The
// lock file lies beside the new file: one that cannot be opened or made means that a new file
// could not be written either, and fails as that write would.
Result<platform::FileLock> take_update_lock(const UpdateFiles& files, std::stop_token stop) {
  for (;;) {
    auto taken = platform::FileLock::try_take(files.lock_file);
    if (!taken) {
      return fail(std::string(NEW_APP_WRITE_FAILED_TEXT) +
                  platform::describe_io_error(taken.error()));
    }
    if (*taken) {
      return std::move(**taken);
    }
    if (stop.stop_requested()) {
      return fail(std::string(STOPPED_ERROR));
    }
    pause_unless_stopped(stop, LOCK_RETRY_PAUSE);
  }
}

// Whether the file at the executable's path holds these bytes: the build that another copy of
// the application has swapped in. A file that cannot be read is not taken for them.
bool holds_bytes(const std::filesystem::path& exe, std::span<const unsigned char> bytes) {
  const Result<std::string> digest = file_sha256_hex(exe);
  return digest && digests_equal(*digest, sha256_hex(bytes));
}

}  // namespace

UpdateFiles update_files(const std::filesystem::path& exe) {
  return {exe, with_extension(exe, "new.exe"), with_extension(exe, "old.exe"),
          with_extension(exe, "lock")};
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

AppUpdater::AppUpdater(AppUpdaterOptions options)
    : options_(std::move(options)), exe_(options_.locate_exe()) {}

Result<SwapOutcome> AppUpdater::apply_app_update(std::span<const unsigned char> bytes,
                                                 bool restart_hidden, std::stop_token stop) {
  const std::lock_guard lock(mutex_);
  if (started_new_) {
    return SwapOutcome::StartedEarlier;
  }
  return swap_and_start(bytes, restart_hidden, std::move(stop));
}

Result<SwapOutcome> AppUpdater::swap_and_start(std::span<const unsigned char> bytes,
                                               bool restart_hidden, std::stop_token stop) {
  const std::filesystem::path exe = MURV_TRY(exe_);
  const UpdateFiles files = update_files(exe);
  const platform::FileLock lock = MURV_TRY(take_update_lock(files, std::move(stop)));
  // The copy that comes second finds the first one's swap done: its own would set aside the build
  // that has just been started.
  if (holds_bytes(files.exe, bytes)) {
    return SwapOutcome::AlreadyInPlace;
  }
  // The new file must be runnable before it is started; a failure to make it so counts as a
  // failed write. What a failed write wrote goes again at once: on a full disk it would hold up to
  // 40 MiB until the next start.
  if (const std::error_code error = write_whole_file(files.new_file, bytes, FileMode::Executable)) {
    remove_ignoring_errors(files.new_file);
    return fail(std::string(NEW_APP_WRITE_FAILED_TEXT) + platform::describe_io_error(error));
  }
  remove_ignoring_errors(files.old_file);
  MURV_TRY(swap_in_new_executable(files));

  // From here the new version is in place whatever happens; a failed start leaves it there and
  // the previous version as the old file, for the next start to clean up. The started program
  // does not inherit the lock: its own clean-up waits until this swap lets go.
  std::vector<std::string> arguments;
  if (restart_hidden) {
    arguments.emplace_back("--autostart");
  }
  if (Result<void> started = platform::start_detached(files.exe, arguments); !started) {
    return fail(std::string(NEW_APP_START_FAILED_TEXT) + started.error());
  }
  started_new_ = true;
  return SwapOutcome::Started;
}

void AppUpdater::cleanup_update_leftovers(std::stop_token stop) {
  if (exe_) {
    remove_swap_leftovers(update_files(*exe_), stop);
  }
  const std::filesystem::path folder = update_leftovers_dir();
  for (const char* name : {"pending.exe", "pending.exe.part", "apply.cmd"}) {
    remove_ignoring_errors(folder / name);
  }
}

void AppUpdater::remove_swap_leftovers(const UpdateFiles& files, std::stop_token stop) {
  // Most starts find nothing of a swap, and make no lock file beside the executable for nothing.
  // A swap that another copy begins meanwhile is its own to finish.
  if (!path_exists(files.new_file) && !path_exists(files.old_file)) {
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    if (const Result<platform::FileLock> held = take_update_lock(files, stop)) {
      remove_ignoring_errors(files.new_file);
    }
  }
  for (int attempt = 0; attempt < OLD_FILE_ATTEMPTS; ++attempt) {
    if (try_remove_old_file(files, stop) || stop.stop_requested()) {
      break;
    }
    options_.retry_pause(stop);
  }
}

bool AppUpdater::try_remove_old_file(const UpdateFiles& files, std::stop_token stop) {
  const std::lock_guard lock(mutex_);
  const Result<platform::FileLock> held = take_update_lock(files, std::move(stop));
  if (!held || !path_exists(files.old_file)) {
    return true;
  }
  return !platform::remove_file(files.old_file);
}

}  // namespace murv
