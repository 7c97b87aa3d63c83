/*
 * Runs two pass-then-pause loops for the whole life of the application, each as its own task on
 * the runtime, and both end through that task's stop token.
 */
#include "shell/background_loops.h"

#include "desktop/task_runtime.h"
#include "shell/stream_health.h"

namespace murv::shell {

void update_check_loop(const desktop::AppHandle& app, std::stop_token stop,
                       const UpdateCheckOptions& options) {
  // The do-while runs the first pass at once; sleep_for gives false once stop is requested, which
  // ends the loop.
  do {
    // The refresh sends "status" and does the rest; its record is not needed here.
    (void)refresh_status(app, options.refresh, stop);
  } while (desktop::sleep_for(stop, options.interval));
}

void stream_health_loop(const desktop::AppHandle& app, std::stop_token stop,
                        const StreamHealthOptions& options) {
  do {
    stream_health_pass(app, options.request_limit, stop);
  } while (desktop::sleep_for(stop, options.interval));
}

bool start_background_loops(const desktop::AppHandle& app) {
  const Result<void> update =
      app.spawn([app](std::stop_token stop) { update_check_loop(app, stop); });
  const Result<void> stream =
      app.spawn([app](std::stop_token stop) { stream_health_loop(app, stop); });
  // Both spawns are tried even when the first fails; the result is true only when both started.
  return update && stream;
}

}  // namespace murv::shell
