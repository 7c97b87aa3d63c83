#pragma once

#include <chrono>
#include <stop_token>

#include "desktop/app_handle.h"
#include "engine/site/site_api.h"
#include "shell/status_refresh.h"

// The two tasks that run beside the window and the commands for the application's whole life.
namespace murv::shell {

inline constexpr std::chrono::seconds UPDATE_CHECK_INTERVAL{1800};
inline constexpr std::chrono::seconds STREAM_HEALTH_INTERVAL{60};

// The pause after each pass and the limits of the pass's requests. The application uses the
// defaults; tests pass short ones.
struct UpdateCheckOptions {
  std::chrono::steady_clock::duration interval = UPDATE_CHECK_INTERVAL;
  RefreshLimits refresh;
};
struct StreamHealthOptions {
  std::chrono::steady_clock::duration interval = STREAM_HEALTH_INTERVAL;
  std::chrono::milliseconds request_limit = STREAM_HEALTH_ENDPOINT.time_limit;
};

// Runs refresh_status at once and then again each time the pause after the last one has passed,
// until `stop` is requested: the pause ends at once then, so the application's end never waits
// for it. A refresh under way finishes first.
void update_check_loop(const desktop::AppHandle& app, std::stop_token stop,
                       const UpdateCheckOptions& options = UpdateCheckOptions{});

// Asks the site about the streamer's broadcast at once and then after each pause, until `stop` is
// requested: keeps each good answer in StreamCell, sends it as the event "stream", and toasts
// when the alarm comes up. Every failure is dropped and the loop goes on.
void stream_health_loop(const desktop::AppHandle& app, std::stop_token stop,
                        const StreamHealthOptions& options = StreamHealthOptions{});

// Starts both loops with the production intervals on the application's runtime; the runtime's
// stop token ends them when the application ends. False when either did not start: the
// application has ended already, or no thread could be started for it.
bool start_background_loops(const desktop::AppHandle& app);

}  // namespace murv::shell
