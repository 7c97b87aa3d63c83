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
// replaced, so an executable without one ("x") gets "x.new.exe" and "x.old.exe".
struct UpdateFiles {
  std::filesystem::path exe;
  std::filesystem::path new_file;
  std::filesystem::path old_file;
};
[[nodiscard]] UpdateFiles update_files(const std::filesystem::path& exe);

// Renames the executable to the old file (a file of that name is replaced), then the new file to
// the executable. When the second rename fails, the old file goes back to the executable's name
// and the new file is removed (both failures ignored), so the running version stays in place.
[[nodiscard]] Result<void> swap_in_new_executable(const UpdateFiles& files);

// The folder in which older versions kept their update files: <local data>/Murv/updater/update.
[[nodiscard]] std::filesystem::path update_leftovers_dir();

struct AppUpdaterOptions {
  // Where the running executable lies.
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
};

// One per process, kept for its life. It serialises the swaps (the refresh and the command can
// both reach one) and keeps the start-up clean-up from touching the files of a swap in progress.
// Once a swap has started the new executable, later swaps do nothing and say so: the update is
// in place and this process is about to exit, and a second swap would set aside the new version
// as the old one and start the application twice.
class AppUpdater {
 public:
  AppUpdater();
  explicit AppUpdater(AppUpdaterOptions options);
  AppUpdater(const AppUpdater&) = delete;
  AppUpdater& operator=(const AppUpdater&) = delete;

  // Writes the bytes to the new file (runnable as a program), removes an old file, swaps the new
  // executable in, and starts it with no argument, or with "--autostart" when `restart_hidden`
  // is set; the new process inherits the environment and the working folder and is not waited
  // for. The caller then ends this process; the caller of a swap that was StartedEarlier leaves
  // that to the caller of the earlier one.
  [[nodiscard]] Result<SwapOutcome> apply_app_update(std::span<const unsigned char> bytes,
                                                     bool restart_hidden);

  // Removes the new file, then the old file with up to 20 attempts (the process that was
  // replaced may still hold it), then the update files older versions left in
  // update_leftovers_dir(). Every failure is ignored. Runs once at start beside the rest of the
  // start-up. Once `stop` is requested no further attempt at the old file is made, so that an
  // application that ends does not wait for the retries.
  void cleanup_update_leftovers(std::stop_token stop = {});

 private:
  [[nodiscard]] Result<void> swap_and_start(std::span<const unsigned char> bytes,
                                            bool restart_hidden);
  // One attempt at the old file: true when it is gone (or the clean-up must leave it alone).
  [[nodiscard]] bool try_remove_old_file(const std::filesystem::path& old_file);

  AppUpdaterOptions options_;
  std::mutex mutex_;
  bool started_new_ = false;  // guarded by mutex_
};

}  // namespace murv
