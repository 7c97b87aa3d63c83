#include "base/platform/file_lock.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for_file.h"

namespace murv::platform {
namespace {

namespace fs = std::filesystem;

// Whether this process can take the lock now, letting it go again at once.
bool free_here(const fs::path& lock_file) {
  auto taken = FileLock::try_take(lock_file);
  EXPECT_TRUE(taken.has_value()) << taken.error().message();
  return taken && taken->has_value();
}

class FileLockTest : public test::TempDirTest {
 protected:
  FileLockTest() : lock_file_(temp_ / "apps" / "murv-updater.lock") {
    fs::create_directories(lock_file_.parent_path());
  }

  // Another process that waits for the lock, holds it from the moment `ready` appears and keeps
  // it until it is killed, as a copy of the application that crashes while it holds the lock.
  std::unique_ptr<test::SleepingProcess> start_holder(const fs::path& ready) {
    const test::ScopedEnv file("MURV_LOCK_HOLDER_FILE", lock_file_.string());
    const test::ScopedEnv signal("MURV_LOCK_HOLDER_READY", ready.string());
    auto holder = std::make_unique<test::SleepingProcess>(MURV_LOCK_HOLDER, "murv_lock_holder");
    EXPECT_TRUE(holder->started());
    return holder;
  }

  const fs::path lock_file_;
};

TEST_F(FileLockTest, OneHolderAtATimeWithinTheProcess) {
  std::optional<FileLock> first = FileLock::try_take(lock_file_).value();
  ASSERT_TRUE(first.has_value());
  EXPECT_TRUE(fs::exists(lock_file_));
  EXPECT_FALSE(free_here(lock_file_));
  // A moved lock is still held; the one it was moved from lets nothing go.
  std::optional<FileLock> moved(std::move(first));
  first.reset();
  EXPECT_FALSE(free_here(lock_file_));
  moved.reset();
  EXPECT_TRUE(free_here(lock_file_));
  // The file stays for the next holder.
  EXPECT_TRUE(fs::exists(lock_file_));
}

TEST_F(FileLockTest, AnotherProcessWaitsWhileTheFirstHoldsItAndAKilledHolderFreesIt) {
  const fs::path first_ready = temp_ / "first-ready";
  const fs::path second_ready = temp_ / "second-ready";
  auto first = start_holder(first_ready);
  ASSERT_TRUE(test::wait_for_file(first_ready));
  EXPECT_FALSE(free_here(lock_file_));

  auto second = start_holder(second_ready);
  // However long the first holds it, the second does not get it; a while is all a test can watch.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(fs::exists(second_ready));

  first.reset();  // killed with the lock held
  EXPECT_TRUE(test::wait_for_file(second_ready));
  EXPECT_FALSE(free_here(lock_file_));
  second.reset();
  EXPECT_TRUE(free_here(lock_file_));
}

TEST_F(FileLockTest, AFileThatCannotBeOpenedIsTheSystemsError) {
  fs::create_directories(lock_file_ / "inner");
  const auto taken = FileLock::try_take(lock_file_);
  ASSERT_FALSE(taken.has_value());
  EXPECT_EQ(taken.error().category(), std::system_category());
}

}  // namespace
}  // namespace murv::platform
