// The executable's entry point: builds the application context around the page's files, builds
// the application from it and runs its loop until the application ends.

#include <cstdio>

#include "base/platform/system.h"
#include "config/app_context.h"
#include "desktop/application.h"
#include "page/builtin_page_assets.h"

int main() {
  murv::platform::settle_local_time_zone();
  murv::config::AppContext context =
      murv::config::build_app_context(murv::page::builtin_page_assets());
  murv::Result<murv::desktop::Application> app = murv::desktop::Builder().build(std::move(context));
  if (!app) {
    std::fprintf(stderr, "error while running Murv updater: %s\n", app.error().c_str());
    return 101;
  }
  return app->run();
}
