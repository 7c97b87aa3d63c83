#include "desktop/task_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "desktop/framework_texts.h"

namespace murv::desktop {
namespace {

// A bound on the waits for a task, only so that a broken test cannot hang.
constexpr std::chrono::seconds HANG_BOUND{30};

TEST(TaskRuntime, BusyWorkersNeverHoldBackANewTask) {
  TaskRuntime runtime(8);
  // Four tasks that only finish together: each must have a thread of its own.
  std::latch all_running(4);
  std::mutex mutex;
  std::set<std::thread::id> threads;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(runtime.spawn([&](std::stop_token) {
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      all_running.arrive_and_wait();
    }));
  }
  all_running.wait();
  runtime.stop();
  EXPECT_EQ(threads.size(), 4u);
}

TEST(TaskRuntime, StopInterruptsSleepsDropsQueuedTasksAndRefusesNewOnes) {
  TaskRuntime runtime(1);
  std::latch sleeping(1);
  // Shared with the tasks: stop() waits for them only a moment, so the sleeper may return after
  // it (on a busy machine), and its outcome is waited for.
  auto slept = std::make_shared<std::promise<bool>>();
  std::future<bool> slept_through = slept->get_future();
  auto queued_ran = std::make_shared<std::atomic<bool>>(false);
  ASSERT_TRUE(runtime.spawn([&sleeping, slept](std::stop_token stop) {
    sleeping.count_down();
    slept->set_value(sleep_for(stop, std::chrono::hours(1)));
  }));
  // The only thread is busy, so this one waits in the queue.
  ASSERT_TRUE(runtime.spawn([queued_ran](std::stop_token) { *queued_ran = true; }));
  sleeping.wait();
  runtime.stop();
  ASSERT_EQ(slept_through.wait_for(HANG_BOUND), std::future_status::ready)
      << "the sleep went on after the stop";
  EXPECT_FALSE(slept_through.get());
  EXPECT_FALSE(*queued_ran);
  EXPECT_FALSE(runtime.spawn([](std::stop_token) {}));
  EXPECT_TRUE(runtime.stop_token().stop_requested());
}

// At exit no task holds the process: stop() gives the running tasks a moment to see their token
// and leaves those that do not running on their own, holding only what they own.
TEST(TaskRuntime, StopDoesNotWaitForATaskThatIgnoresItsToken) {
  auto task_state = std::make_shared<std::latch>(1);
  auto held = std::make_shared<std::atomic<bool>>(true);
  TaskRuntime runtime(2);
  std::latch running(1);
  ASSERT_TRUE(runtime.spawn([task_state, held, &running](std::stop_token) {
    running.count_down();
    task_state->wait();
    *held = false;
  }));
  running.wait();
  auto stopped = std::async(std::launch::async, [&] { runtime.stop(); });
  const bool returned = stopped.wait_for(HANG_BOUND) == std::future_status::ready;
  EXPECT_TRUE(returned) << "stop() waited for a task that ignores its stop token";
  EXPECT_TRUE(*held);
  task_state->count_down();
  stopped.wait();
}

TEST(TaskRuntime, DroppedTasksReleaseTheirCaptures) {
  auto capture = std::make_shared<int>(1);
  {
    TaskRuntime runtime(1);
    std::latch busy(1);
    std::latch release(1);
    ASSERT_TRUE(runtime.spawn([&](std::stop_token) {
      busy.count_down();
      release.wait();
    }));
    ASSERT_TRUE(runtime.spawn([capture](std::stop_token) {}));
    busy.wait();
    EXPECT_EQ(capture.use_count(), 2);
    std::jthread releaser([&] { release.count_down(); });
    runtime.stop();
  }
  EXPECT_EQ(capture.use_count(), 1);
}

// A system at its thread limit refuses the thread: the spawn fails with the reason, the task is
// dropped with its captures, and the next task runs once a thread can start again.
TEST(TaskRuntime, AThreadThatCannotStartFailsTheSpawnAndTheRuntimeGoesOn) {
  TaskRuntime runtime(4);
  std::atomic<bool> refuse = true;
  runtime.set_thread_starter([&refuse](std::function<void()> body) {
    if (refuse) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::jthread(std::move(body));
  });
  auto capture = std::make_shared<int>(1);
  const Result<void> refused = runtime.spawn([capture](std::stop_token) {});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            std::string(NO_THREAD_TEXT) +
                std::make_error_code(std::errc::resource_unavailable_try_again).message());
  EXPECT_EQ(capture.use_count(), 1);

  refuse = false;
  std::promise<void> ran;
  ASSERT_TRUE(runtime.spawn([&ran](std::stop_token) { ran.set_value(); }));
  EXPECT_EQ(ran.get_future().wait_for(HANG_BOUND), std::future_status::ready);
  runtime.stop();
}

TEST(SleepFor, SleepsTheWholeTimeWithoutAStopRequest) {
  std::stop_source source;
  EXPECT_TRUE(sleep_for(source.get_token(), std::chrono::milliseconds(1)));
  source.request_stop();
  EXPECT_FALSE(sleep_for(source.get_token(), std::chrono::hours(1)));
}

}  // namespace
}  // namespace murv::desktop
