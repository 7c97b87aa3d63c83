// The self-update on Windows itself: the executable that is swapped out is a running program, as
// it is when the application updates itself, and the swap must rename it, never delete it.
#include <windows.h>

#include <fstream>
#include <stop_token>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/platform/files.h"
#include "base/platform/processes.h"
#include "base/text.h"
#include "engine/self_update/executable_swap.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for_file.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Lets a started fake application go on, then gives what it recorded.
std::string let_run(const fs::path& record) {
  fs::path go = record;
  go += ".go";
  std::ofstream{go};
  EXPECT_TRUE(test::wait_for_file(record)) << "the program did not run: " << record;
  return test::read_all(record);
}

// Swaps the executable of a running copy of the application, with everything in the folder
// `below` of `temp`: the executable, the local data and the records that the copies write, whose
// paths they read from the environment.
void swap_the_running_executable(const test::TempDir& temp, const fs::path& below) {
  const fs::path folder = temp / below;
  const std::string program = test::read_all(MURV_FAKE_APP);
  // A program runs with bytes after its end: a build of its own digest that behaves as this one.
  // The same bytes would be no update.
  const std::string new_program = program + "a newer build";
  const fs::path exe = temp.write(below / "apps" / "murv-updater.exe", program);
  const UpdateFiles files = update_files(exe);
  test::ScopedEnv local("LOCALAPPDATA", path_text(folder / "local"));

  // The running version: started from the executable's path, waiting on its own record.
  const fs::path first_record = folder / "first";
  {
    test::ScopedEnv record("MURV_FAKE_APP_RECORD", path_text(first_record));
    ASSERT_TRUE(platform::start_detached(exe, {}));
  }
  const fs::path second_record = folder / "second";
  test::ScopedEnv record("MURV_FAKE_APP_RECORD", path_text(second_record));

  // Windows lets nobody delete or overwrite a running program's file, only rename it.
  EXPECT_EQ(platform::classify_io_error(platform::remove_file(exe)),
            platform::IoErrorKind::AccessDenied);

  AppUpdater updater({.locate_exe = [&]() -> Result<fs::path> { return exe; },
                      .retry_pause = [](std::stop_token) { Sleep(100); }});
  ASSERT_EQ(updater.apply_app_update(bytes_of(new_program), true), SwapOutcome::Started);

  // On disk: the new version in place, the running one set aside under the old name and still
  // held by its process, no new file left.
  EXPECT_TRUE(test::read_all(exe) == new_program);
  EXPECT_TRUE(fs::exists(files.old_file));
  EXPECT_FALSE(fs::exists(files.new_file));
  EXPECT_EQ(platform::classify_io_error(platform::remove_file(files.old_file)),
            platform::IoErrorKind::AccessDenied);

  // The previous process ends; the new one, started hidden with our environment, removes the
  // old file.
  EXPECT_EQ(let_run(first_record), fs::current_path().string() + "\n");
  EXPECT_EQ(let_run(second_record), fs::current_path().string() + "\n--autostart\n");
  EXPECT_FALSE(fs::exists(files.old_file));
  EXPECT_FALSE(fs::exists(files.new_file));
  EXPECT_TRUE(test::read_all(exe) == new_program);
}

TEST(WindowsAppUpdate, SwapsTheRunningExecutableAndTheNewOneRemovesTheOld) {
  const test::TempDir temp;
  swap_the_running_executable(temp, "updater");
}

// A user's folders may well have Cyrillic names, which the system's narrow code page cannot
// spell: the paths must pass as Unicode from end to end.
TEST(WindowsAppUpdate, SwapsInAFolderWithCyrillicLetters) {
  const test::TempDir temp;
  swap_the_running_executable(temp, L"Оновлення");
}

}  // namespace
}  // namespace murv
