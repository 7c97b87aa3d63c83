#pragma once

#include <string>

#include "config/app_context.h"
#include "desktop/application.h"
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

// The application's own configuration around the tests' page.
inline config::AppContext test_context(const TestPage& page) {
  return config::build_app_context(page.assets());
}

}  // namespace murv::test
