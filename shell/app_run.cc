#include "shell/app_run.h"

#include <cstdio>
#include <utility>

#include "base/platform/system.h"
#include "engine/status/settings.h"
#include "shell/cell_registration.h"
#include "shell/close_rule.h"
#include "shell/command_table.h"
#include "shell/context_thread.h"
#include "shell/engine_services.h"
#include "shell/facilities.h"
#include "shell/setup_app.h"

namespace murv::shell {

void register_state(desktop::Builder& builder, std::optional<std::string> last_notified) {
  register_facilities(builder);
  manage_cells(builder, std::move(last_notified));
  manage_engine_services(builder);
}

void install_hooks(desktop::Builder& builder, std::vector<std::string> arguments) {
  builder.setup([arguments = std::move(arguments)](const desktop::AppHandle& app) {
    setup_app(app, arguments);
  });
  builder.on_window_event(on_close_requested);
  builder.invoke_handler(invoke_handler);
}

int run(config::PageAssets assets, std::vector<std::string> arguments) {
  // Before any package is opened: the ZIP reader asks for local time once per entry.
  platform::settle_local_time_zone();
  desktop::Builder builder;
  // The settings seed the toast gate only; setup and the close rule read their own.
  register_state(builder, load_settings().lastNotified);
  install_hooks(builder, std::move(arguments));

  Result<config::AppContext> context = build_context_on_own_thread(std::move(assets));
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return START_FAILED_EXIT_CODE;
  }
  Result<desktop::Application> app = std::move(builder).build(std::move(*context));
  if (!app) {
    std::fprintf(stderr, "%s: %s\n", APP_BUILD_FAILED_TEXT.data(), app.error().c_str());
    return START_FAILED_EXIT_CODE;
  }
  return app->run();
}

}  // namespace murv::shell
