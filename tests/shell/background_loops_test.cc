// The two loops as the application runs them: tasks on its runtime, their first passes at once,
// the next ones after each pause, and their pauses ended by the application's end.

#include "shell/background_loops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using namespace std::chrono_literals;
using test::AppDriver;

class BackgroundLoops : public test::ShellApp {
 protected:
  BackgroundLoops() {
    site_.on(test::STREAM_PATH, test::json_reply(R"({"alarm":false,"onAir":0,"widgets":[]})"));
  }

  // Starts both loops with the given pause; `ended` counts the loops that have returned.
  static void start(const AppDriver& driver, std::chrono::steady_clock::duration pause,
                    std::atomic<int>& ended) {
    const desktop::AppHandle app = driver.app();
    ASSERT_TRUE(app.spawn([app, pause, &ended](std::stop_token stop) {
      update_check_loop(app, stop, UpdateCheckOptions{pause, test::TEST_LIMITS});
      ++ended;
    }));
    ASSERT_TRUE(app.spawn([app, pause, &ended](std::stop_token stop) {
      stream_health_loop(app, stop, StreamHealthOptions{pause, 5s});
      ++ended;
    }));
  }
};

TEST(LoopIntervals, AreHalfAnHourAndAMinute) {
  EXPECT_EQ(UpdateCheckOptions{}.interval, std::chrono::seconds(1800));
  EXPECT_EQ(StreamHealthOptions{}.interval, std::chrono::seconds(60));
  EXPECT_EQ(StreamHealthOptions{}.request_limit, std::chrono::seconds(15));
}

// With pauses of an hour, the first refresh and the first stream-health request still come at
// once; and the application's end does not wait for the pauses: both loops return and the run
// loop ends.
TEST_F(BackgroundLoops, PassAtOnceAndEndWithTheApplication) {
  install_game();
  std::atomic<int> ended = 0;
  const auto started = std::chrono::steady_clock::now();
  run([&](AppDriver& driver) {
    start(driver, std::chrono::hours(1), ended);
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::STREAM_PATH) == 1; }));
    EXPECT_TRUE(test::wait_for([&] { return heard(driver, "status").size() == 1; }));
    EXPECT_TRUE(test::wait_for([&] { return heard(driver, "stream").size() == 1; }));
    EXPECT_EQ(ended, 0);
  });
  EXPECT_EQ(ended, 2);
  // Only a bound against a hang: a pause that ignored the end would hold the run for an hour.
  EXPECT_LT(std::chrono::steady_clock::now() - started, test::WAIT_BOUND * 2);
}

TEST_F(BackgroundLoops, PassAgainAfterEachPause) {
  install_game();
  std::atomic<int> ended = 0;
  run([&](AppDriver& driver) {
    start(driver, 100ms, ended);
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::STREAM_PATH) >= 3; }));
    EXPECT_TRUE(test::wait_for([&] { return heard(driver, "status").size() >= 3; }));
  });
  EXPECT_EQ(ended, 2);
}

// The application's end while both loops wait on a site that holds its replies back for far
// longer than any wait of the test: the stop token ends the requests at once, so both loops have
// returned by the time the runtime's short grace after the run loop is over.
TEST_F(BackgroundLoops, EndWithTheApplicationDuringAStalledRequest) {
  install_game();
  test::ScriptedReply stalled_latest = test::json_reply("{}");
  stalled_latest.stall_before_head = std::chrono::hours(1);
  site_.on(test::LATEST_PATH, stalled_latest);
  test::ScriptedReply stalled_stream =
      test::json_reply(R"({"alarm":false,"onAir":0,"widgets":[]})");
  stalled_stream.stall_before_head = std::chrono::hours(1);
  site_.on(test::STREAM_PATH, stalled_stream);
  constexpr std::chrono::minutes LONG_LIMIT{10};
  const RefreshLimits long_limits{{LONG_LIMIT, LONG_LIMIT}, LONG_LIMIT, LONG_LIMIT};
  // Shared with the tasks: a loop that ignored the end would still hold it after the test.
  const auto ended = std::make_shared<std::atomic<int>>(0);
  run([&](AppDriver& driver) {
    const desktop::AppHandle app = driver.app();
    ASSERT_TRUE(app.spawn([app, long_limits, ended](std::stop_token stop) {
      update_check_loop(app, stop, UpdateCheckOptions{std::chrono::hours(1), long_limits});
      ++*ended;
    }));
    ASSERT_TRUE(app.spawn([app, ended, LONG_LIMIT](std::stop_token stop) {
      stream_health_loop(app, stop, StreamHealthOptions{std::chrono::hours(1), LONG_LIMIT});
      ++*ended;
    }));
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::LATEST_PATH) == 1; }));
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::STREAM_PATH) == 1; }));
    EXPECT_EQ(*ended, 0);
  });
  EXPECT_EQ(*ended, 2);
}

}  // namespace
}  // namespace murv::shell
