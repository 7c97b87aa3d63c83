#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "config/app_context.h"
#include "desktop/application.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_page.h"

namespace murv::test {

// The tests' page: a script that records content-security-policy violations and marks itself
// ready, an inline script that the policy must block, a data: image, a style sheet and a tone.
inline TestPage standard_test_page() {
  TestPage page;
  page.add("/index.html",
           "<!doctype html><html><head><meta charset=\"utf-8\"><title>Test page</title>"
           "<link rel=\"stylesheet\" href=\"./styles.css\">"
           "<script src=\"./main.js\"></script>"
           "<script>window.inlineRan = true;</script>"
           "</head><body><h1>Murv test page</h1>"
           "<img id=\"data-image\" alt=\"\" src=\"data:image/png;base64,"
           "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
           "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\">"
           "<a id=\"away\" href=\"https://example.com/\">away</a>"
           "<a id=\"new-window\" href=\"./index.html\" target=\"_blank\">new</a>"
           "</body></html>");
  page.add("/main.js",
           "window.bridgeAtStart = typeof window.nativeBridge;\n"
           "window.violations = [];\n"
           "document.addEventListener('securitypolicyviolation', (e) => {\n"
           "  window.violations.push(e.effectiveDirective + ' ' + e.blockedURI);\n"
           "});\n"
           "window.testReady = true;\n");
  page.add("/styles.css", "body { background: #0c1017; color: #6fbc49; font: 20px sans-serif; }\n");
  page.add("/sounds/tone.wav", tone_wav(0.4, 880));
  page.add("/favicon.svg",
           "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 32 32\"><rect width=\"32\" "
           "height=\"32\" rx=\"7\" fill=\"#0c1017\"/></svg>");
  return page;
}

// The application of one window test: the page files it serves (the tests' own page unless the
// test names others), a builder for the options the test sets, and runs of the application with
// a driver. A test states what differs from the plain application: the builder's options and the
// body that drives it.
class TestApp {
 public:
  // Around the tests' own page, loaded once its script has run.
  TestApp()
      : page_(standard_test_page()),
        assets_(page_.assets()),
        loaded_(AppDriver::TEST_PAGE_LOADED) {}

  // Around other page files, whose bytes must outlive the application; the page has loaded once
  // `loaded` (the body of an async function) returns true in it.
  TestApp(config::PageAssets assets, std::string loaded)
      : assets_(std::move(assets)), loaded_(std::move(loaded)) {}

  TestApp(const TestApp&) = delete;
  TestApp& operator=(const TestApp&) = delete;

  // The files that the application serves.
  [[nodiscard]] const config::PageAssets& assets() const { return assets_; }

  // Builds the application from `builder`'s options; a later build starts from a fresh builder.
  [[nodiscard]] Result<desktop::Application> build() {
    desktop::Builder options = std::exchange(builder, desktop::Builder());
    return std::move(options).build(config::build_app_context(assets_));
  }

  // Builds the application and runs `body` on a driver thread as soon as the loop runs; returns
  // the loop's exit code (see run_with_driver).
  int run(const std::function<void(AppDriver&)>& body) { return run_with_driver(build(), body); }

  // The same, with `body` started once the page has loaded.
  int run_on_page(const std::function<void(AppDriver&)>& body) {
    return run([this, &body](AppDriver& driver) {
      ASSERT_TRUE(driver.wait_until(loaded_)) << "the page did not load";
      body(driver);
    });
  }

  desktop::Builder builder;

 private:
  TestPage page_;
  config::PageAssets assets_;
  std::string loaded_;
};

}  // namespace murv::test
