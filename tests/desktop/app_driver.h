#pragma once

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "desktop/application.h"
#include "desktop/gtk/gtk_access.h"
#include "desktop/window.h"

namespace murv::test {

// A bound on every wait of the window tests, only so that a broken test cannot hang: nothing is
// asserted about how long anything takes.
inline constexpr std::chrono::seconds WAIT_BOUND{30};

// Polls `condition` until it holds; false when it still does not after the bound.
inline bool wait_for(const std::function<bool()>& condition) {
  const auto give_up = std::chrono::steady_clock::now() + WAIT_BOUND;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= give_up) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Where a test keeps the artefact `name` (a screenshot, say): the build folder's artifacts/,
// created when missing, with no file of that name left from an earlier run.
inline std::filesystem::path artifact_path(const std::string& name) {
  const char* binary_dir = std::getenv("MURV_TEST_BINARY_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(binary_dir != nullptr ? binary_dir : ".") / "artifacts";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  const std::filesystem::path file = folder / name;
  std::filesystem::remove(file, ignored);
  return file;
}

// Drives a running application from a thread of its own, the way the shell's tasks do: the test
// body runs there while the main thread runs the application's loop.
class AppDriver {
 public:
  explicit AppDriver(desktop::AppHandle app) : app_(std::move(app)) {}

  [[nodiscard]] const desktop::AppHandle& app() const { return app_; }
  [[nodiscard]] desktop::Window main_window() const { return desktop::Window(app_.core(), "main"); }

  // Runs `body` as an async JavaScript function in the page of the window `main` and returns its
  // result as JSON (null for undefined), or the exception's text.
  Result<nlohmann::json> js(const std::string& body) const {
    auto done = std::make_shared<std::promise<Result<nlohmann::json>>>();
    std::future<Result<nlohmann::json>> answer = done->get_future();
    const bool queued = app_.dispatch([this, body, done] {
      WebKitWebView* view = desktop::gtk::web_view_of(main_window());
      if (view == nullptr) {
        done->set_value(fail("no window"));
        return;
      }
      auto* holder = new std::shared_ptr<std::promise<Result<nlohmann::json>>>(done);
      webkit_web_view_call_async_javascript_function(
          view, body.c_str(), static_cast<gssize>(body.size()), nullptr, nullptr, nullptr, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<std::promise<Result<nlohmann::json>>>> promise(
                static_cast<std::shared_ptr<std::promise<Result<nlohmann::json>>>*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (value == nullptr) {
              (*promise)->set_value(fail(error != nullptr ? error->message : "no result"));
              g_clear_error(&error);
              return;
            }
            nlohmann::json json;
            if (!jsc_value_is_undefined(value)) {
              char* text = jsc_value_to_json(value, 0);
              json = text != nullptr ? nlohmann::json::parse(text, nullptr, false) : nullptr;
              g_free(text);
            }
            g_object_unref(value);
            (*promise)->set_value(std::move(json));
          },
          holder);
    });
    if (!queued) {
      return fail("the application has ended");
    }
    if (answer.wait_for(WAIT_BOUND) != std::future_status::ready) {
      return fail("no answer from the page within the bound");
    }
    try {
      return answer.get();
    } catch (const std::future_error&) {
      return fail("the application ended before the page answered");
    }
  }

  // Saves what the window `main` shows as a PNG test artefact, under the given file name in the
  // build folder's artifacts/, and returns the picture's width and height in pixels.
  Result<std::pair<int, int>> save_screenshot(const std::string& name) const {
    const std::filesystem::path file = artifact_path(name);

    using Answer = Result<std::pair<int, int>>;
    struct Request {
      std::shared_ptr<std::promise<Answer>> done;
      std::filesystem::path file;
    };
    auto done = std::make_shared<std::promise<Answer>>();
    std::future<Answer> answer = done->get_future();
    const bool queued = app_.dispatch([window = main_window(), done, file] {
      WebKitWebView* view = desktop::gtk::web_view_of(window);
      if (view == nullptr) {
        done->set_value(fail("no window"));
        return;
      }
      webkit_web_view_get_snapshot(
          view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
          [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Request> request(static_cast<Request*>(data));
            cairo_surface_t* surface =
                webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, nullptr);
            if (surface == nullptr) {
              request->done->set_value(fail("no snapshot"));
              return;
            }
            const bool written =
                cairo_surface_write_to_png(surface, request->file.c_str()) == CAIRO_STATUS_SUCCESS;
            const std::pair<int, int> size{cairo_image_surface_get_width(surface),
                                           cairo_image_surface_get_height(surface)};
            cairo_surface_destroy(surface);
            if (written) {
              request->done->set_value(size);
            } else {
              request->done->set_value(fail("cannot write " + request->file.string()));
            }
          },
          new Request{done, file});
    });
    if (!queued) {
      return fail("the application has ended");
    }
    if (answer.wait_for(WAIT_BOUND) != std::future_status::ready) {
      return fail("no snapshot within the bound");
    }
    return answer.get();
  }

  // Waits until `body` (an async function body) returns true in the page.
  bool wait_until(const std::string& body) const {
    return wait_for([&] {
      Result<nlohmann::json> value = js(body);
      return value && *value == true;
    });
  }

  // Whether the tests' own page has loaded with its script run (it sets window.testReady), as the
  // body of an async function.
  static constexpr std::string_view TEST_PAGE_LOADED =
      "return document.readyState === 'complete' && window.testReady === true;";

  // Waits until the tests' own page has loaded with its script run.
  bool wait_for_page() const { return wait_until(std::string(TEST_PAGE_LOADED)); }

 private:
  desktop::AppHandle app_;
};

// Builds the application, runs `body` on a driver thread while the loop runs on this thread, and
// returns the loop's exit code. The driver ends the application when the body returns (unless
// the body ended it already).
inline int run_with_driver(Result<desktop::Application> built,
                           const std::function<void(AppDriver&)>& body) {
  if (!built) {
    ADD_FAILURE() << "the application was not built: " << built.error();
    return -1;
  }
  AppDriver driver(built->handle());
  std::jthread thread([&driver, &body] {
    body(driver);
    driver.app().exit(0);
  });
  const int code = built->run();
  thread.join();
  return code;
}

}  // namespace murv::test
