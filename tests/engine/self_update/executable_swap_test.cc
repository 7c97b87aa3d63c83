#include "engine/self_update/executable_swap.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cerrno>
#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#include "base/http_client.h"
#include "base/platform/file_lock.h"
#include "base/platform/files.h"
#include "tests/support/small_file_system.h"
#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for_file.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

bool is_executable(const fs::path& path) {
  return (fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none;
}

TEST(UpdateFiles, ReplaceTheExecutablesExtension) {
  struct Case {
    fs::path exe;
    fs::path new_file;
    fs::path old_file;
    fs::path lock_file;
  };
  const Case cases[] = {
      {"/apps/murv-updater.exe", "/apps/murv-updater.new.exe", "/apps/murv-updater.old.exe",
       "/apps/murv-updater.lock"},
      {"/apps/murv-updater", "/apps/murv-updater.new.exe", "/apps/murv-updater.old.exe",
       "/apps/murv-updater.lock"},
      {"/apps/murv.updater.exe", "/apps/murv.updater.new.exe", "/apps/murv.updater.old.exe",
       "/apps/murv.updater.lock"},
  };
  for (const Case& c : cases) {
    const UpdateFiles files = update_files(c.exe);
    EXPECT_EQ(files.exe, c.exe);
    EXPECT_EQ(files.new_file, c.new_file) << c.exe;
    EXPECT_EQ(files.old_file, c.old_file) << c.exe;
    EXPECT_EQ(files.lock_file, c.lock_file) << c.exe;
  }
}

// The application's executable as each system names it, and what each system says of the
// failures below: a folder at a new file's name, a rename onto a folder, a file that is no
// program, a missing file.
#ifdef _WIN32
constexpr char EXE[] = "apps/murv-updater.exe";
#else
constexpr char EXE[] = "apps/murv-updater";
#endif
const std::string FOLDER_AT_NEW_FILE = test::folder_at_new_file_text();
const std::string RENAME_ONTO_FOLDER = test::folder_as_file_text();
const std::string NOT_A_PROGRAM = test::not_a_program_text();
const std::string MISSING_FILE = test::missing_file_text();
const std::string LOCK_FILE_IS_A_FOLDER = test::folder_as_file_text();

class AppUpdate : public test::TempDirTest {
 protected:
  AppUpdate()
      : exe_(temp_.write(EXE, "previous version")),
        files_(update_files(exe_)),
        record_(temp_ / "record"),
        record_env_("MURV_FAKE_APP_RECORD", record_.string()),
        local_env_("LOCALAPPDATA", (temp_ / "local").string()) {}

  AppUpdater updater_for_test() {
    return AppUpdater({.locate_exe = [this]() -> Result<fs::path> { return exe_; },
                       .retry_pause = [](std::stop_token) {}});
  }

  static std::string fake_app_bytes() { return test::read_all(MURV_FAKE_APP); }

  // Lets the started application clean up, then gives what it recorded.
  std::string run_started_app() {
    fs::path go = record_;
    go += ".go";
    temp_.write(go.filename(), "");
    EXPECT_TRUE(test::wait_for_file(record_)) << "the new executable did not run";
    return test::read_all(record_);
  }

  // The lock as another copy of the application holds it while it swaps (a lock of another
  // open file keeps this process's updater out as it keeps another process's).
  [[nodiscard]] platform::FileLock hold_lock() const {
    auto taken = platform::FileLock::try_take(files_.lock_file);
    EXPECT_TRUE(taken && *taken);
    return std::move(taken.value().value());
  }

  const fs::path exe_;
  const UpdateFiles files_;
  const fs::path record_;
  test::ScopedEnv record_env_;
  test::ScopedEnv local_env_;
};

// Two copies of the application that both download the same update: the one that comes second
// finds the first one's build at the executable's path and changes nothing, so that the build the
// first one has started is not set aside, and it starts nothing.
TEST_F(AppUpdate, TheSameBuildAlreadyInPlaceIsLeftAsItIs) {
  const std::string new_version = "the new version";
  temp_.write(EXE, new_version);
  temp_.write("apps/murv-updater.old.exe", "previous version, set aside by the other copy");
  AppUpdater updater = updater_for_test();
  EXPECT_EQ(updater.apply_app_update(bytes_of(new_version), true), SwapOutcome::AlreadyInPlace);
  EXPECT_EQ(test::read_all(exe_), new_version);
  EXPECT_EQ(test::read_all(files_.old_file), "previous version, set aside by the other copy");
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_FALSE(fs::exists(record_));
  // Not a swap that started anything: another build may still be swapped in.
  ASSERT_EQ(updater.apply_app_update(bytes_of(fake_app_bytes()), false), SwapOutcome::Started);
  EXPECT_EQ(test::read_all(files_.old_file), new_version);
  EXPECT_EQ(run_started_app(), fs::current_path().string() + "\n");
}

TEST_F(AppUpdate, ASwapWaitsWhileAnotherCopyHoldsTheLock) {
  std::optional<platform::FileLock> held = hold_lock();
  AppUpdater updater = updater_for_test();
  std::optional<Result<SwapOutcome>> swapped;
  std::jthread swap([&] { swapped = updater.apply_app_update(bytes_of(fake_app_bytes()), true); });
  // A while is all a test can watch: nothing of the executable's is touched meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(test::read_all(exe_), "previous version");
  EXPECT_FALSE(fs::exists(files_.new_file));
  held.reset();
  swap.join();
  ASSERT_TRUE(swapped);
  EXPECT_EQ(*swapped, SwapOutcome::Started);
  EXPECT_EQ(test::read_all(files_.old_file), "previous version");
  EXPECT_EQ(run_started_app(), fs::current_path().string() + "\n--autostart\n");
}

TEST_F(AppUpdate, AStopEndsTheWaitForTheLockAndChangesNothing) {
  const platform::FileLock held = hold_lock();
  AppUpdater updater = updater_for_test();
  std::stop_source stop;
  std::optional<Result<SwapOutcome>> swapped;
  std::jthread swap(
      [&] { swapped = updater.apply_app_update(bytes_of("new version"), true, stop.get_token()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop.request_stop();
  swap.join();
  EXPECT_EQ(swapped, Result<SwapOutcome>(fail(STOPPED_ERROR)));
  EXPECT_EQ(test::read_all(exe_), "previous version");
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_FALSE(fs::exists(files_.old_file));
}

TEST_F(AppUpdate, ALockFileThatCannotBeMadeIsAFailedWrite) {
  fs::create_directories(files_.lock_file / "inner");
  AppUpdater updater = updater_for_test();
  EXPECT_EQ(updater.apply_app_update(bytes_of("new version"), true),
            fail("Не вдалося записати нову апку: " + LOCK_FILE_IS_A_FOLDER));
  EXPECT_EQ(test::read_all(exe_), "previous version");
  EXPECT_FALSE(fs::exists(files_.new_file));
}

TEST_F(AppUpdate, SwapsStartsAndTheNewProcessCleansUp) {
  const std::string new_version = fake_app_bytes();
  const fs::path leftovers = temp_ / "local/Murv/updater/update";
  for (const char* name : {"pending.exe", "pending.exe.part", "apply.cmd", "keep.txt"}) {
    temp_.write(fs::relative(leftovers / name, temp_.path()), "leftover");
  }
  temp_.write("apps/murv-updater.old.exe", "a stale old file");

  AppUpdater updater = updater_for_test();
  ASSERT_EQ(updater.apply_app_update(bytes_of(new_version), true), SwapOutcome::Started);

  // Swapped: the new version in place, the running one set aside; the started program is no
  // child of ours.
  EXPECT_EQ(test::read_all(exe_), new_version);
  EXPECT_TRUE(is_executable(exe_));
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_EQ(test::read_all(files_.old_file), "previous version");
#ifndef _WIN32
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
#endif

  // Cleaned, by the new process: it was started hidden, in our working folder, with our
  // environment (it found the record's path and the local data folder there).
  EXPECT_EQ(run_started_app(), fs::current_path().string() + "\n--autostart\n");
  EXPECT_EQ(test::read_all(exe_), new_version);
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_FALSE(fs::exists(files_.old_file));
  EXPECT_FALSE(fs::exists(leftovers / "pending.exe"));
  EXPECT_FALSE(fs::exists(leftovers / "pending.exe.part"));
  EXPECT_FALSE(fs::exists(leftovers / "apply.cmd"));
  EXPECT_TRUE(fs::exists(leftovers / "keep.txt"));
}

TEST_F(AppUpdate, VisibleWindowRestartsWithoutArgumentAndOnlyOnce) {
  AppUpdater updater = updater_for_test();
  ASSERT_EQ(updater.apply_app_update(bytes_of(fake_app_bytes()), false), SwapOutcome::Started);
  // A second swap in this process would set the new version aside and start it again.
  ASSERT_EQ(updater.apply_app_update(bytes_of("another build"), true), SwapOutcome::StartedEarlier);
  EXPECT_EQ(test::read_all(files_.old_file), "previous version");
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_EQ(run_started_app(), fs::current_path().string() + "\n");
}

TEST_F(AppUpdate, FailuresLeaveTheRunningVersionInPlace) {
  // A folder that cannot be removed stands where each file is to go.
  struct Case {
    const char* name;
    fs::path blocked;
    std::string text;
    bool new_written;
  };
  const Case cases[] = {
      {"new file", files_.new_file, "Не вдалося записати нову апку: " + FOLDER_AT_NEW_FILE, false},
      {"old file", files_.old_file, "Не вдалося відкласти стару апку: " + RENAME_ONTO_FOLDER, true},
  };
  for (const Case& c : cases) {
    fs::create_directories(c.blocked / "inner");
    AppUpdater updater = updater_for_test();
    EXPECT_EQ(updater.apply_app_update(bytes_of("new version"), true), fail(c.text)) << c.name;
    EXPECT_EQ(test::read_all(exe_), "previous version") << c.name;
    if (c.new_written) {
      EXPECT_EQ(test::read_all(files_.new_file), "new version") << c.name;
      EXPECT_TRUE(is_executable(files_.new_file)) << c.name;
    }
    fs::remove_all(c.blocked);
    fs::remove(files_.new_file);
  }
}

#ifndef _WIN32
// The executable's folder on a small disk that the new executable does not fit on: the user reads
// the system's text, the running version stays, and the disk gets back what of the new one fitted.
TEST_F(AppUpdate, AFullDiskKeepsTheRunningVersionAndLeavesNoNewFile) {
  const Result<std::string> seen = test::on_small_file_system(temp_ / "disk", 1 << 20, [&] {
    const fs::path exe = temp_.write("disk/murv-updater", "previous version");
    AppUpdater updater({.locate_exe = [&]() -> Result<fs::path> { return exe; },
                        .retry_pause = [](std::stop_token) {}});
    const Result<SwapOutcome> swapped =
        updater.apply_app_update(bytes_of(std::string(2 << 20, 'n')), true);
    return (swapped ? "swapped" : swapped.error()) + "\n" + test::read_all(exe) + "\n" +
           test::entry_names(exe.parent_path());
  });
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ(*seen,
            "Не вдалося записати нову апку: No space left on device (os error 28)\n"
            "previous version\n"
            "murv-updater, murv-updater.lock");
}
#endif

TEST_F(AppUpdate, FailedStartKeepsTheSwap) {
  AppUpdater updater = updater_for_test();
  EXPECT_EQ(updater.apply_app_update(bytes_of("not a program\n"), false),
            fail("Не вдалося запустити нову апку: " + NOT_A_PROGRAM));
  EXPECT_EQ(test::read_all(exe_), "not a program\n");
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_EQ(test::read_all(files_.old_file), "previous version");
}

TEST_F(AppUpdate, UnknownExecutablePathFailsWithItsOwnText) {
  AppUpdater updater(
      {.locate_exe = []() -> Result<fs::path> { return fail("no path (os error 2)"); },
       .retry_pause = [](std::stop_token) {}});
  EXPECT_EQ(updater.apply_app_update(bytes_of("x"), false), fail("no path (os error 2)"));
  EXPECT_EQ(test::read_all(exe_), "previous version");
  EXPECT_FALSE(fs::exists(files_.new_file));
}

TEST_F(AppUpdate, FailedRenameOfTheNewFileRollsBack) {
  temp_.write("apps/murv-updater.old.exe", "stale");
  // The new file is not there, so the second rename fails after the first has gone through.
  EXPECT_EQ(swap_in_new_executable(files_), fail("Не вдалося замінити файл апки: " + MISSING_FILE));
  EXPECT_EQ(test::read_all(exe_), "previous version");
  EXPECT_FALSE(fs::exists(files_.old_file));
  EXPECT_FALSE(fs::exists(files_.new_file));
}

class Cleanup : public AppUpdate {};

// The system's answer for the running executable follows the file when another copy's swap
// renames it to the old file; the updater asks once, at start, and keeps to that path.
TEST_F(Cleanup, KeepsToThePathTheProcessWasStartedFrom) {
  temp_.write("apps/murv-updater.new.exe", "a new file left behind");
  temp_.write("apps/murv-updater.old.exe", "an old file left behind");
  int asked = 0;
  AppUpdater updater(
      {.locate_exe = [&]() -> Result<fs::path> { return ++asked == 1 ? exe_ : files_.old_file; },
       .retry_pause = [](std::stop_token) {}});
  updater.cleanup_update_leftovers();
  EXPECT_EQ(updater.executable(), Result<fs::path>(exe_));
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_FALSE(fs::exists(files_.old_file));
  EXPECT_EQ(test::read_all(exe_), "previous version");
}

// A swap of another copy in progress: the clean-up touches none of its files until it is over.
TEST_F(Cleanup, WaitsWhileAnotherCopyHoldsTheLock) {
  temp_.write("apps/murv-updater.new.exe", "another copy's new file, being written");
  std::optional<platform::FileLock> held = hold_lock();
  AppUpdater updater = updater_for_test();
  std::jthread cleanup([&] { updater.cleanup_update_leftovers(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(fs::exists(files_.new_file));
  held.reset();
  cleanup.join();
  EXPECT_FALSE(fs::exists(files_.new_file));
}

TEST_F(Cleanup, RemovesTheOldFileOnceThePreviousProcessLetsGo) {
  // A folder in the old file's place cannot be removed as a file, as the old file cannot while
  // the previous process runs from it; the "process" lets go during the third pause, when the
  // folder gives way to a plain file.
  fs::create_directories(files_.old_file / "held");
  temp_.write("apps/murv-updater.new.exe", "a new file left behind");
  int pauses = 0;
  AppUpdater updater({.locate_exe = [this]() -> Result<fs::path> { return exe_; },
                      .retry_pause =
                          [&](std::stop_token) {
                            if (++pauses == 3) {
                              fs::remove_all(files_.old_file);
                              temp_.write(files_.old_file.lexically_relative(temp_.path()),
                                          "previous version, no longer held");
                            }
                          }});
  updater.cleanup_update_leftovers();
  EXPECT_EQ(pauses, 3);
  EXPECT_FALSE(fs::exists(files_.old_file));
  EXPECT_FALSE(fs::exists(files_.new_file));
  EXPECT_EQ(test::read_all(exe_), "previous version");
}

TEST_F(Cleanup, GivesUpOnTheOldFileAfterTwentyAttempts) {
  fs::create_directories(files_.old_file / "held");
  int pauses = 0;
  AppUpdater updater({.locate_exe = [this]() -> Result<fs::path> { return exe_; },
                      .retry_pause = [&](std::stop_token) { ++pauses; }});
  updater.cleanup_update_leftovers();
  EXPECT_EQ(pauses, 20);
  EXPECT_TRUE(fs::exists(files_.old_file / "held"));
}

TEST_F(Cleanup, AStopEndsTheRetriesAndThePauseInIt) {
  fs::create_directories(files_.old_file / "held");
  std::stop_source stop;
  int pauses = 0;
  AppUpdaterOptions options = default_app_updater_options();
  options.locate_exe = [this]() -> Result<fs::path> { return exe_; };
  // The application ends during the second pause: no third attempt is made.
  options.retry_pause = [&, pause = options.retry_pause](std::stop_token token) {
    if (++pauses == 2) {
      stop.request_stop();
    }
    pause(token);
  };
  AppUpdater updater(std::move(options));
  updater.cleanup_update_leftovers(stop.get_token());
  EXPECT_EQ(pauses, 2);
  EXPECT_TRUE(fs::exists(files_.old_file / "held"));
}

TEST_F(Cleanup, NoOldFileNeedsNoWait) {
  int pauses = 0;
  AppUpdater updater({.locate_exe = [this]() -> Result<fs::path> { return exe_; },
                      .retry_pause = [&](std::stop_token) { ++pauses; }});
  updater.cleanup_update_leftovers();
  EXPECT_EQ(pauses, 0);
  EXPECT_EQ(test::read_all(exe_), "previous version");
}

TEST_F(Cleanup, UnknownExecutablePathStillRemovesTheLeftovers) {
  const fs::path pending = temp_.write("local/Murv/updater/update/pending.exe", "x");
  AppUpdater updater({.locate_exe = []() -> Result<fs::path> { return fail("no path"); },
                      .retry_pause = [](std::stop_token) {}});
  updater.cleanup_update_leftovers();
  EXPECT_FALSE(fs::exists(pending));
  EXPECT_TRUE(fs::is_directory(pending.parent_path()));
}

}  // namespace
}  // namespace murv
