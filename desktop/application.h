#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "config/app_context.h"
#include "desktop/app_handle.h"
#include "desktop/command.h"
#include "desktop/state_map.h"
#include "desktop/task_runtime.h"
#include "desktop/url_opener.h"
#include "desktop/window_event.h"

namespace murv::desktop {

class Application;

// Runs once on the main thread when the application starts, after its windows exist and before
// they are first shown (so hiding a window there keeps it from ever appearing).
using SetupHook = std::function<void(const AppHandle& app)>;

// Collects what the application is made of, then builds it from the application context.
class Builder {
 public:
  // Registers an application-wide value of type T (see AppHandle::state). False when one of that
  // type is registered already.
  template <class T, class... Args>
  bool manage(Args&&... args) {
    return parts_.state.emplace<T>(std::forward<Args>(args)...);
  }

  Builder& setup(SetupHook hook);
  Builder& on_window_event(WindowEventListener listener);
  Builder& invoke_handler(InvokeHandler handler);
  // Replaces the platform's URL opener (tests use this so that nothing really opens).
  Builder& url_opener(UrlOpener opener);
  // The name under which the application's toasts appear; the product name when not set.
  Builder& toast_app_name(std::string name);
  // The arguments that the launch-at-login entry starts the executable with (none when not set).
  Builder& launch_at_login(std::vector<std::string> arguments);
  // Replaces how the runtime starts its worker threads (tests use this to make a start fail).
  Builder& thread_starter(ThreadStarter starter);

  // Builds the application: the run loop's platform, the app origin that serves the page, and
  // the windows of the configuration (not shown until run). On the thread that will run it.
  [[nodiscard]] Result<Application> build(config::AppContext context) &&;

  struct Parts {
    StateMap state;
    SetupHook setup;
    WindowEventListener window_events;
    InvokeHandler invoke;
    UrlOpener opener;
    std::string toast_app_name;
    std::vector<std::string> launch_arguments;
    ThreadStarter thread_starter;
  };

 private:
  Parts parts_;
};

// The built application. run() runs its loop on the calling (main) thread.
class Application {
 public:
  explicit Application(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}
  Application(Application&&) noexcept = default;
  Application& operator=(Application&&) noexcept = default;
  ~Application();

  [[nodiscard]] AppHandle handle() const { return AppHandle(core_); }

  // Calls the setup hook, shows the windows and runs the loop until an exit request (its code)
  // or until the last window has closed (0). Then stops the runtime (its tasks see their stop
  // token; the ones not started are dropped) and closes what is left. Call once.
  int run();

 private:
  std::shared_ptr<AppCore> core_;
};

}  // namespace murv::desktop
