#include "shell/setup_app.h"

#include <algorithm>
#include <stop_token>
#include <tuple>

#include "desktop/launch_at_login.h"
#include "engine/self_update/executable_swap.h"
#include "engine/status/settings.h"
#include "shell/background_loops.h"
#include "shell/engine_services.h"
#include "shell/facilities.h"
#include "shell/main_window.h"
#include "shell/tray_icon.h"

namespace murv::shell {
namespace {

// The clean-up runs as a task of the runtime beside the rest of the start-up: nothing waits for
// it, and the application's end stops its retries, so quitting never waits for them. The task
// holds the application, whose state the updater lives in, for as long as it runs: a task that
// outlives the runtime's grace at exit must not find that state freed.
void start_leftovers_cleanup(const desktop::AppHandle& app) {
  std::ignore = app.spawn([app](std::stop_token stop) {
    engine_service<AppUpdater>(app).cleanup_update_leftovers(std::move(stop));
  });
}

void apply_launch_and_tray_settings(const desktop::AppHandle& app, const Settings& settings) {
  const desktop::LaunchAtLogin launch_at_login(app);
  if (settings.autostart) {
    std::ignore = launch_at_login.enable();
    std::ignore = ensure_tray_icon(app);
  } else {
    std::ignore = launch_at_login.disable();
    if (settings.startInTray) {
      std::ignore = ensure_tray_icon(app);
    }
  }
}

}  // namespace

bool started_at_login(std::span<const std::string> arguments) {
  return std::ranges::find(arguments, AUTOSTART_ARGUMENT) != arguments.end();
}

void setup_app(const desktop::AppHandle& app, std::span<const std::string> arguments) {
  start_leftovers_cleanup(app);
  apply_launch_and_tray_settings(app, load_settings());
  if (started_at_login(arguments)) {
    if (const std::optional<desktop::Window> window = main_window(app)) {
      std::ignore = window->hide();
    }
  }
  std::ignore = start_background_loops(app);
}

}  // namespace murv::shell
