#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "config/app_context.h"
#include "desktop/application.h"
#include "desktop/gtk/app_origin.h"
#include "desktop/gtk/main_queue.h"
#include "desktop/task_runtime.h"

namespace murv::desktop::gtk {

class WebWindow;
class TrayArea;

}  // namespace murv::desktop::gtk

namespace murv::desktop {

// The GTK backend's state of one application. Created by Builder::build on the main thread and
// shared by every AppHandle and Window; the fields marked "main thread" are touched only there.
struct AppCore : std::enable_shared_from_this<AppCore> {
  AppCore();
  ~AppCore();

  config::AppContext context;
  Builder::Parts parts;
  std::thread::id main_thread;
  std::shared_ptr<gtk::MainQueue> queue = gtk::MainQueue::create();
  TaskRuntime runtime;

  // Main thread.
  std::unique_ptr<gtk::AppOrigin> origin;
  WebKitWebContext* web_context = nullptr;
  std::map<std::string, std::unique_ptr<gtk::WebWindow>, std::less<>> windows;
  GMainLoop* loop = nullptr;
  bool exit_requested = false;
  int exit_code = 0;
  bool has_run = false;
  bool shut_down = false;
  // The tray icons, made with the first one.
  std::unique_ptr<gtk::TrayArea> tray;
  // Ends what waits on the main thread beyond one piece of work (an open folder dialog): run by
  // shutdown before the runtime is stopped, so that the waiting tasks wake and return.
  std::map<std::uint64_t, std::function<void()>> on_shutdown;
  std::uint64_t next_shutdown_hook = 1;

  // Any thread: the cancellable of every call to the notification service, cancelled by shutdown
  // so that no call in flight holds the end.
  struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
  };
  std::unique_ptr<GCancellable, Unref> notification_calls{g_cancellable_new()};

  // Any thread: the labels of the windows that exist.
  mutable std::mutex labels_mutex;
  std::set<std::string> open_labels;

  [[nodiscard]] gtk::WebWindow* find_window(std::string_view label) const;
  [[nodiscard]] bool has_window(std::string_view label) const;
  // Main thread: ends the run loop with `code` (the first request's code counts).
  void request_exit(int code);
  // Main thread: called by a window once it has closed.
  void window_closed(std::string_view label);
  // Main thread: a call from a window's page, as the page's bridge sent it.
  void page_call(gtk::WebWindow& window, std::string_view message);
  // Main thread: hands the bridge's `message` to every page of the app origin, in call order.
  void deliver_to_pages(const std::string& message);
  // Main thread: ends everything the application holds, once: first the tray icon, an open
  // folder dialog and the windows, then the main-thread queue, the calls to the notification
  // service, the runtime (stop requested, its tasks given a moment to return), the app origin and
  // the web context.
  void shutdown();
};

}  // namespace murv::desktop
