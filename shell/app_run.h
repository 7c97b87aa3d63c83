#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/page_assets.h"
#include "desktop/application.h"

// The life of the process: what the application is assembled from, and the run of its loop.
namespace murv::shell {

// The exit code when the application context or the application cannot be built.
inline constexpr int START_FAILED_EXIT_CODE = 101;
// The line written when the application cannot be built, followed by the framework's text.
inline constexpr std::string_view APP_BUILD_FAILED_TEXT = "error while running Murv updater";

// The platform facilities, the four cells (NotifyGate seeded with `last_notified`) and the
// engine's shared services.
void register_state(desktop::Builder& builder, std::optional<std::string> last_notified);

// The three hooks: setup_app (with the process's arguments), on_close_requested and the
// command dispatcher.
void install_hooks(desktop::Builder& builder, std::vector<std::string> arguments);

// Registers everything, builds the application context on its own thread and the application
// from it, and runs the loop until an exit request (its code) or the last window's close (0).
// Gives the process's exit code: START_FAILED_EXIT_CODE, with a line on the standard error
// stream, when the context or the application cannot be built.
[[nodiscard]] int run(config::PageAssets assets, std::vector<std::string> arguments);

}  // namespace murv::shell
