// The executable's entry point: builds the application context around the page's files, builds
// the application from it and runs its loop until the application ends.

#include <cstdio>

#include "config/app_context.h"
#include "desktop/application.h"

#if MURV_HAVE_PAGE
#include "page/page_assets.h"
#else
#include <span>
#include <string_view>
#endif

namespace {

#if !MURV_HAVE_PAGE
// A stand-in page for builds without the page's files.
constexpr std::string_view PLACEHOLDER_PAGE =
    "<!doctype html><html lang=\"uk\"><head><meta charset=\"utf-8\"><title>Murv</title></head>"
    "<body><p>Murv Updater</p></body></html>";
#endif

murv::config::PageAssets page_assets() {
#if MURV_HAVE_PAGE
  return murv::page::builtin_page_assets();
#else
  const std::span<const unsigned char> bytes(
      reinterpret_cast<const unsigned char*>(PLACEHOLDER_PAGE.data()), PLACEHOLDER_PAGE.size());
  return murv::config::PageAssets({{"/index.html", bytes}}, "", {{"/index.html", {}}});
#endif
}

}  // namespace

int main() {
  murv::config::AppContext context = murv::config::build_app_context(page_assets());
  murv::Result<murv::desktop::Application> app = murv::desktop::Builder().build(std::move(context));
  if (!app) {
    std::fprintf(stderr, "error while running Murv updater: %s\n", app.error().c_str());
    return 101;
  }
  return app->run();
}
