// The application's real page served by the framework: every file it refers to comes from the
// table, the page script's hash source is the hash of the script that is served, the script runs
// under the policy and reaches the application, and the page's bell plays to its end.

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>
#include <string>

#include "desktop/application.h"
#include "desktop/gtk/gtk_access.h"
#include "page/builtin_page_assets.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_page.h"

namespace murv::desktop {
namespace {

using nlohmann::json;
using test::AppDriver;

Result<Application> build_real_app() {
  return Builder().build(config::build_app_context(page::builtin_page_assets()));
}

bool wait_for_real_page(const AppDriver& driver) {
  return driver.wait_until(
      "return location.pathname === '/index.html' && document.readyState === 'complete';");
}

TEST(BuiltinPage, EveryReferenceOfThePageIsAFileOfTheTable) {
  const config::PageAssets assets = page::builtin_page_assets();
  std::set<std::string> files;
  for (const config::PageFile& file : assets.files()) {
    files.emplace(file.path);
  }
  EXPECT_EQ(files.size(), 10u);
  test::run_with_driver(build_real_app(), [&files](AppDriver& driver) {
    ASSERT_TRUE(wait_for_real_page(driver));
    // The references of the document, of its style sheet and of its script, as the page resolves
    // them, with the status and origin of each.
    Result<json> references = driver.js(R"(
      const found = new Map();
      const add = (reference, base) => {
        const url = new URL(reference, base);
        found.set(url.origin + ' ' + url.pathname, url.href);
      };
      document.querySelectorAll('[href], [src]').forEach((element) =>
        add(element.getAttribute('href') || element.getAttribute('src'), document.baseURI));
      const styles = new URL('./styles.css', document.baseURI);
      const css = await (await fetch(styles)).text();
      for (const match of css.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)) add(match[1], styles);
      const script = await (await fetch('./main.js')).text();
      for (const match of script.matchAll(/["'](\.\/[^"'\s]+)["']/g)) add(match[1], document.baseURI);
      const result = [];
      for (const href of found.values()) {
        const url = new URL(href);
        result.push([url.origin === location.origin, url.pathname, (await fetch(href)).status]);
      }
      return result;)");
    ASSERT_TRUE(references) << references.error();
    std::set<std::string> referenced = {"/index.html"};
    for (const json& reference : *references) {
      const std::string path = reference[1];
      EXPECT_EQ(reference[0], true) << path << " is not on the app origin";
      EXPECT_EQ(reference[2], 200) << path;
      EXPECT_TRUE(files.contains(path)) << path << " is not a file of the table";
      referenced.insert(path);
    }
    // ...and the page needs every file of the table.
    EXPECT_EQ(referenced, files);
  });
}

TEST(BuiltinPage, ScriptHashSourceIsTheHashOfTheServedScriptAndTheScriptRuns) {
  const config::PageAssets assets = page::builtin_page_assets();
  const std::string hash = assets.script_hash_source();
  EXPECT_EQ(hash.size(), 53u);
  test::run_with_driver(build_real_app(), [&hash](AppDriver& driver) {
    ASSERT_TRUE(wait_for_real_page(driver));
    Result<json> served = driver.js(
        "const bytes = new Uint8Array(await (await fetch('./main.js')).arrayBuffer());"
        " let text = ''; for (const b of bytes) text += String.fromCharCode(b); return "
        "btoa(text);");
    ASSERT_TRUE(served) << served.error();
    gsize length = 0;
    guchar* bytes = g_base64_decode(served->get<std::string>().c_str(), &length);
    const std::string script(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    EXPECT_EQ(test::TestPage::hash_source(script), hash);

    Result<json> policy =
        driver.js("return (await fetch('./index.html')).headers.get('content-security-policy');");
    ASSERT_TRUE(policy);
    EXPECT_TRUE(policy->get<std::string>().ends_with("; script-src 'self' " + hash)) << *policy;

    // The page script ran and called the application: without a shell there is no get_status.
    EXPECT_TRUE(
        driver.wait_until("return document.getElementById('status').textContent === 'Command "
                          "get_status not found';"));
  });
}

TEST(BuiltinPage, BellPlaysToItsEndFromThePageOrigin) {
  test::run_with_driver(build_real_app(), [](AppDriver& driver) {
    ASSERT_TRUE(wait_for_real_page(driver));
    // The bell as the page plays it: its own file from the app origin, at its volume, started by
    // script without a user gesture.
    Result<json> outcome = driver.js(R"(
      const bell = new Audio('./sounds/reminder-bell.wav');
      bell.volume = 0.35;
      return await new Promise((resolve) => {
        bell.addEventListener('ended', () => resolve('ended ' + new URL(bell.src).pathname));
        bell.addEventListener('error', () => resolve('error ' + bell.error.code));
        bell.play().catch((e) => resolve('refused ' + e.name));
      });)");
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, "ended /sounds/reminder-bell.wav");
  });
}

TEST(BuiltinPage, ScreenshotOfTheRealPageIsKeptAsAnArtefact) {
  test::run_with_driver(build_real_app(), [](AppDriver& driver) {
    ASSERT_TRUE(wait_for_real_page(driver));
    ASSERT_TRUE(driver.wait_until("return document.fonts.status === 'loaded';"));
    const char* binary_dir = std::getenv("MURV_TEST_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(binary_dir != nullptr ? binary_dir : ".") / "artifacts";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "desktop-main-page.png";
    std::filesystem::remove(file);
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> saved = done->get_future();
    const Window window = driver.main_window();
    ASSERT_TRUE(driver.app().dispatch([window, done, file] {
      struct Request {
        std::shared_ptr<std::promise<bool>> done;
        std::filesystem::path file;
      };
      webkit_web_view_get_snapshot(
          gtk::web_view_of(window), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE,
          nullptr,
          [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Request> request(static_cast<Request*>(data));
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            const bool ok =
                surface != nullptr &&
                cairo_surface_write_to_png(surface, request->file.c_str()) == CAIRO_STATUS_SUCCESS;
            if (surface != nullptr) {
              cairo_surface_destroy(surface);
            }
            request->done->set_value(ok);
          },
          new Request{done, file});
    }));
    ASSERT_EQ(saved.wait_for(test::WAIT_BOUND), std::future_status::ready);
    EXPECT_TRUE(saved.get());
  });
}

}  // namespace
}  // namespace murv::desktop
