#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>

#include "base/result.h"

// Puts a downloaded executable in the running one's place and removes what an earlier swap left.
namespace murv {

// The files a self-update moves, all in the executable's folder: the new file ("x.new.exe" for
// "x.exe") holds the downloaded executable until it is swapped in; the old file ("x.old.exe")
// holds the previous one, set aside. The names are the executable's path with its extension
// replaced, so an executable without one ("x") gets "x.new.exe" and "x.old.exe". The lock file
// ("x.lock") is what every copy of the application on the PC locks while it moves them.
struct UpdateFiles {
  std::filesystem::path exe;
  std::filesystem::path new_file;
  std::filesystem::path old_file;
  std::filesystem::path lock_file;
};
[[nodiscard]] UpdateFiles update_files(const std::filesystem::path& exe);

// Renames the executable to the old file (a file of that name is replaced), then the new file to
// the executable. When the second rename fails, the old file goes back to the executable's name
// and the new file is removed (both failures ignored), so the running version stays in place.
[[nodiscard]] Result<void> swap_in_new_executable(const UpdateFiles& files);

// The folder in which older versions kept their update files: <local data>/Murv/updater/update.
[[nodiscard]] std::filesystem::path update_leftovers_dir();

struct AppUpdaterOptions {
  // Where the running executable lies; asked once, when the updater is made.
  std::function<Result<std::filesystem::path>()> locate_exe;
  // The wait between two attempts to remove the old file while the previous process lets go. It
  // should end early once the token's stop is requested.
  std::function<void(std::stop_token)> retry_pause;
};

// Production options: the platform's executable path and a pause of 500 ms that a stop ends.
[[nodiscard]] AppUpdaterOptions default_app_updater_options();

// What apply_app_update did.
enum class SwapOutcome {
  // This call swapped the new executable in and started it.
  Started,
  // An earlier call of this process had started it; this one changed nothing.
  StartedEarlier,
  // The file at the executable's path was this very build already, as another copy of the
  // application swaps it in: nothing was changed or started, and this process goes on as it is.
  AlreadyInPlace,
};

// One per process, made at start and kept for its life. Every copy of the application on the PC
// may update at the same moment (the copy started at login and one started by hand): a swap and
// each step of the start-up clean-up run under the lock of the lock file, which every copy sees,
// and within the process under a mutex (the refresh and the command can both reach a swap). Once
// a swap has started the new executable, later swaps do nothing and say so: the update is in
// place and this process is about to exit, and a second swap would set aside the new version as
// the old one and start the application twice.
class AppUpdater {
 public:
  AppUpdater();
  explicit AppUpdater(AppUpdaterOptions options);
  AppUpdater(const AppUpdater&) = delete;
  AppUpdater& operator=(const AppUpdater&) = delete;

  // The path that this process was started from, taken when the updater was made. Windows keeps
  // the name a program was loaded under; here the system's own answer follows the file when
  // another copy's swap renames it to the old file, so it is never asked again.
  [[nodiscard]] const Result<std::filesystem::path>& executable() const { return exe_; }

  // Under the lock: when the file at the executable's path already holds these bytes, changes
  // nothing (AlreadyInPlace). Otherwise writes the bytes to the new file (runnable as a program;
  // removed again when the write fails), removes an old file, swaps the new executable in, and
  // starts it with no argument, or with
  // "--autostart" when `restart_hidden` is set; the new process inherits the environment and the
  // working folder and is not waited for. The caller then ends this process; the caller of a swap
  // that was StartedEarlier leaves that to the caller of the earlier one. While another copy
  // holds the lock the swap waits, until `stop` is requested.
  [[nodiscard]] Result<SwapOutcome> apply_app_update(std::span<const unsigned char> bytes,
                                                     bool restart_hidden,
                                                     std::stop_token stop = {});

  // Removes the new file, then the old file with up to 20 attempts (the process that was
  // replaced may still hold it), each under the lock, then the update files older versions left
  // in update_leftovers_dir(). Every failure is ignored; a lock file that cannot be opened leaves
  // the executable's files alone. A start that finds neither file makes no lock file. Runs once at
  // start beside the rest of the start-up. Once `stop` is requested no further attempt at the old
  // file is made, so that an application that ends does not wait for the retries.
  void cleanup_update_leftovers(std::stop_token stop = {});

 private:
  [[nodiscard]] Result<SwapOutcome> swap_and_start(std::span<const unsigned char> bytes,
                                                   bool restart_hidden, std::stop_token stop);
  // The new file, then the old file with its retries, when either is there.
  void remove_swap_leftovers(const UpdateFiles& files, std::stop_token stop);
  // One attempt at the old file: true when it is gone (or the clean-up must leave it alone).
  [[nodiscard]] bool try_remove_old_file(const UpdateFiles& files, std::stop_token stop);

  AppUpdaterOptions options_;
  const Result<std::filesystem::path> exe_;
  std::mutex mutex_;
  bool started_new_ = false;  // guarded by mutex_
};

}  // namespace murv
