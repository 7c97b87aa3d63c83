// The two loops as the application runs them: tasks on its runtime, their first passes at once,
// the next ones after each pause, and their pauses ended by the application's end.

#include "shell/background_loops.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using namespace std::chrono_literals;
using test::AppDriver;

// Only a bound against a hang: a loop whose pause or request ignored the end would hold the run
// for the hour of its pause or of the site's stall.
constexpr std::chrono::minutes HANG_BOUND{3};
// Time limits of requests that only the application's end may stop: a limit that ran out would
// make the site offline, which is a different case.
constexpr std::chrono::minutes LONG_LIMIT{10};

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

  // Starts the update-check loop with a pause of an hour and the given limits; `ended` is shared
  // with the task, so that a loop that ignored the end would still find it after the test.
  static void spawn_hourly_update_check(const desktop::AppHandle& app, const RefreshLimits& limits,
                                        std::shared_ptr<std::atomic<int>> ended) {
    ASSERT_TRUE(app.spawn([app, limits, ended](std::stop_token stop) {
      update_check_loop(app, stop, UpdateCheckOptions{std::chrono::hours(1), limits});
      ++*ended;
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
  EXPECT_LT(std::chrono::steady_clock::now() - started, HANG_BOUND);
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
// longer than any wait of the test. The stop wakes each request wherever it waits and ends it
// within milliseconds, so both loops have returned within the runtime's grace of 300 ms after the
// run loop, and the runtime joined their threads instead of letting them go. The end comes well
// after the requests began, so that a client that looked at its stop only now and then (say once
// a second while it waits) would still be inside its request when the grace is over.
TEST_F(BackgroundLoops, EndWithTheApplicationDuringAStalledRequest) {
  install_game();
  test::ScriptedReply stalled_latest = test::json_reply("{}");
  stalled_latest.stall_before_head = std::chrono::hours(1);
  site_.on(test::LATEST_PATH, stalled_latest);
  test::ScriptedReply stalled_stream =
      test::json_reply(R"({"alarm":false,"onAir":0,"widgets":[]})");
  stalled_stream.stall_before_head = std::chrono::hours(1);
  site_.on(test::STREAM_PATH, stalled_stream);
  const RefreshLimits long_limits{{LONG_LIMIT, LONG_LIMIT}, LONG_LIMIT, LONG_LIMIT};
  // Shared with the tasks: a loop that ignored the end would still hold it after the test.
  const auto ended = std::make_shared<std::atomic<int>>(0);
  run([&](AppDriver& driver) {
    const desktop::AppHandle app = driver.app();
    spawn_hourly_update_check(app, long_limits, ended);
    ASSERT_TRUE(app.spawn([app, ended](std::stop_token stop) {
      stream_health_loop(app, stop, StreamHealthOptions{std::chrono::hours(1), LONG_LIMIT});
      ++*ended;
    }));
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::LATEST_PATH) == 1; }));
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::STREAM_PATH) == 1; }));
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(*ended, 0);
  });
  EXPECT_EQ(*ended, 2);
}

// The application's end while the update-check loop's refresh waits for the head of the latest
// release, with autoUpdate on and an older mod without Gameface in the game folder (as at a start
// at login): the request that the end stopped is no sign that the site has no release, so the
// built-in packages are not written in its place, and the release pair is not recorded as
// announced. The game folder and the settings are as they were once the loop has returned.
TEST_F(BackgroundLoops, EndDuringAWithheldHeadWritesNothing) {
  Settings settings;
  settings.autoUpdate = true;
  install_game(settings, false);
  const std::string older = test::package_of("com.murv.client", "0.2.0");
  test::write_file(installed_mod(), older);
  const std::filesystem::path gameface =
      installed_mod().parent_path() / "net.openwg.gameface_1.2.2.wotmod";
  const std::string settings_before = test::read_all(settings_path());
  site_.hold(test::LATEST_PATH);
  // Only the end may stop the request: a time limit would make the site offline, for which the
  // built-in packages are the right ones.
  const RefreshLimits long_limits{{LONG_LIMIT, LONG_LIMIT}, LONG_LIMIT, LONG_LIMIT};
  const auto ended = std::make_shared<std::atomic<int>>(0);
  run([&](AppDriver& driver) {
    const desktop::AppHandle app = driver.app();
    spawn_hourly_update_check(app, long_limits, ended);
    EXPECT_TRUE(test::wait_for([&] { return requests_to(test::LATEST_PATH) == 1; }));
  });
  EXPECT_TRUE(test::wait_for([&] { return *ended == 1; }));
  EXPECT_EQ(test::read_all(installed_mod()), older);
  EXPECT_FALSE(std::filesystem::exists(gameface));
  EXPECT_EQ(test::read_all(settings_path()), settings_before);
  EXPECT_EQ(requests_to(test::DOWNLOAD_PATH), 0u);
}

}  // namespace
}  // namespace murv::shell
