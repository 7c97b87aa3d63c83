// The run loop, the main-thread queue, the typed state and the runtime of a real application.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>

#include "desktop/application.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/support/temp_dir.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

struct Counter {
  explicit Counter(int start) : value(start) {}
  std::mutex mutex;
  int value;
};

TEST(Application, ExitRequestEndsTheLoopWithItsCode) {
  test::TestApp app;
  const int code = app.run_on_page([](AppDriver& driver) {
    driver.app().exit(7);
    driver.app().exit(3);  // the first request counts
  });
  EXPECT_EQ(code, 7);
}

TEST(Application, ClosingTheLastWindowEndsTheLoopWithZero) {
  std::atomic<bool> destroyed = false;
  test::TestApp app;
  app.builder.on_window_event([&](const Window& window, WindowEvent& event) {
    if (event.kind() == WindowEventKind::Destroyed && window.label() == "main") {
      destroyed = true;
    }
  });
  const int code =
      app.run_on_page([](AppDriver& driver) { ASSERT_TRUE(driver.main_window().request_close()); });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(destroyed);
}

TEST(Application, MainThreadWorkRunsInOrderAndWaitingFromTheMainThreadDoesNotBlock) {
  std::vector<int> order;
  test::TestApp().run([&](AppDriver& driver) {
    const AppHandle& app = driver.app();
    EXPECT_FALSE(app.is_main_thread());
    for (int i = 0; i < 100; ++i) {
      ASSERT_TRUE(app.dispatch([&order, i] { order.push_back(i); }));
    }
    // Work on the main thread that itself waits for main-thread work runs it at once.
    Result<Result<int>> nested = app.run_on_main([&app] {
      EXPECT_TRUE(app.is_main_thread());
      return app.run_on_main([] { return 42; });
    });
    ASSERT_TRUE(nested);
    ASSERT_TRUE(*nested);
    EXPECT_EQ(**nested, 42);
    // The waiting call ran after everything dispatched before it.
    Result<std::size_t> seen = app.run_on_main([&order] { return order.size(); });
    ASSERT_TRUE(seen);
    EXPECT_EQ(*seen, 100u);
  });
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }
}

TEST(Application, EndedApplicationRefusesWorkInsteadOfBlocking) {
  test::TestApp test_app;
  Result<Application> app = test_app.build();
  ASSERT_TRUE(app);
  const AppHandle handle = app->handle();
  handle.exit(0);
  EXPECT_EQ(app->run(), 0);

  std::jthread worker([&handle] {
    EXPECT_FALSE(handle.dispatch([] {}));
    Result<int> answer = handle.run_on_main([] { return 1; });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), APP_ENDED);
    EXPECT_FALSE(handle.window("main"));
    EXPECT_FALSE(handle.emit("status", nullptr));
    EXPECT_FALSE(handle.spawn([](std::stop_token) {}));
    EXPECT_FALSE(Window(handle.core(), "main").show());
  });
}

TEST(Application, TypedStateIsRegisteredOncePerTypeAndFoundFromAnyThread) {
  test::TestApp app;
  EXPECT_TRUE(app.builder.manage<Counter>(5));
  EXPECT_FALSE(app.builder.manage<Counter>(9));  // the first value stays
  app.run([](AppDriver& driver) {
    Counter* counter = driver.app().state<Counter>();
    ASSERT_NE(counter, nullptr);
    {
      std::lock_guard lock(counter->mutex);
      EXPECT_EQ(counter->value, 5);
      ++counter->value;
    }
    Result<Counter*> on_main =
        driver.app().run_on_main([&driver] { return driver.app().state<Counter>(); });
    ASSERT_TRUE(on_main);
    EXPECT_EQ(*on_main, counter);
    EXPECT_EQ(driver.app().state<std::string>(), nullptr);
  });
}

TEST(Application, ExitStopsLongTasksAndDropsTheOnesNotStarted) {
  // Shared with the tasks, which may return after run() has: it waits for them only a moment.
  struct Tally {
    std::atomic<int> started = 0;
    std::atomic<int> stopped = 0;
    std::atomic<int> slept_through = 0;
  };
  const auto tally = std::make_shared<Tally>();
  test::TestApp test_app;
  Result<Application> app = test_app.build();
  ASSERT_TRUE(app);
  const AppHandle handle = app->handle();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(handle.spawn([tally](std::stop_token stop) {
      ++tally->started;
      if (sleep_for(stop, std::chrono::hours(1))) {
        ++tally->slept_through;
      } else {
        ++tally->stopped;
      }
    }));
  }
  handle.exit(0);
  EXPECT_EQ(app->run(), 0);
  // Every task that had started saw its stop token, well before its hour was over; the others
  // never ran.
  EXPECT_TRUE(
      test::wait_for([&tally] { return tally->stopped + tally->slept_through == tally->started; }));
  EXPECT_LE(tally->started, 3);
  EXPECT_EQ(tally->stopped, tally->started);
  EXPECT_EQ(tally->slept_through, 0);
}

// An exit request ends the application promptly whatever its tasks do: the windows go first, and
// a task that never looks at its stop token does not hold the end of run().
TEST(Application, ExitDoesNotWaitForATaskThatIgnoresItsStopToken) {
  auto release = std::make_shared<std::latch>(1);
  auto task_ended = std::make_shared<std::atomic<bool>>(false);
  auto windows_at_stop = std::make_shared<std::atomic<int>>(-1);
  test::TestApp test_app;
  Result<Application> app = test_app.build();
  ASSERT_TRUE(app);
  const AppHandle handle = app->handle();
  std::latch running(1);
  ASSERT_TRUE(handle.spawn([=, &running](std::stop_token stop) {
    running.count_down();
    while (!stop.stop_requested()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    *windows_at_stop = handle.window("main").has_value() ? 1 : 0;
    release->wait();
    *task_ended = true;
  }));
  running.wait();
  // Should run() wait for the task after all, this lets it end so that the test can report.
  std::jthread watchdog([release](std::stop_token stop) {
    sleep_for(stop, test::WAIT_BOUND);
    release->count_down();
  });
  handle.exit(0);
  EXPECT_EQ(app->run(), 0);
  EXPECT_FALSE(*task_ended) << "run() waited for the task";
  // The task may see its stop token only after run() has returned: it is not waited for.
  EXPECT_TRUE(test::wait_for([&windows_at_stop] { return *windows_at_stop != -1; }));
  EXPECT_EQ(*windows_at_stop, 0) << "the window was still there when the task was asked to stop";
  watchdog.request_stop();
}

TEST(Application, WindowsAreCreatedFromTheConfiguration) {
  test::TestApp().run([](AppDriver& driver) {
    EXPECT_TRUE(driver.app().window("main"));
    EXPECT_FALSE(driver.app().window("other"));
    EXPECT_EQ(driver.app().context().identifier, "app.murv.updater");
  });
}

TEST(Application, WebViewProfileLivesInTheApplicationsOwnFolder) {
  test::TempDir local;
  test::ScopedEnv local_app_data("LOCALAPPDATA", local.path().string());
  test::TestApp().run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(
        driver.js("localStorage.setItem('kept', 'yes'); return localStorage.getItem('kept');"));
  });
  const std::filesystem::path profile = local / "Murv" / "updater" / "webview";
  EXPECT_TRUE(std::filesystem::is_directory(profile / "data")) << profile;
  // Nothing of the web view went to the engine's default folders below the XDG folders.
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    if (const char* folder = std::getenv(variable)) {
      for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find("webkit"), std::string::npos)
            << entry.path();
      }
    }
  }
}

}  // namespace
}  // namespace murv::desktop
