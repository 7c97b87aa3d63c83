#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "config/app_context.h"
#include "desktop/framework_texts.h"
#include "desktop/task_runtime.h"

namespace murv::desktop {

// The backend's state of one application; see desktop/gtk/.
struct AppCore;
class Window;

// Work for the main thread.
using MainWork = std::move_only_function<void()>;

// The failure of main-thread work that could not run because the run loop has ended.
inline constexpr std::string_view APP_ENDED = APP_ENDED_TEXT;

// A cheap, copyable handle to the running application, usable from any thread. Once the
// application has ended every operation fails (or does nothing) instead of blocking.
class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  // Queues `work` for the main thread; queued work runs in the order of the calls, also when
  // called on the main thread itself (then after the current work). False when the application
  // has ended; the work is then dropped unrun.
  bool dispatch(MainWork work) const;

  // Runs `work` on the main thread and returns its result: at once when called on the main
  // thread, else through dispatch, waiting for the answer. Fails with APP_ENDED when the
  // application ends before the work runs.
  template <class F>
  auto run_on_main(F work) const -> Result<std::invoke_result_t<F&>>;

  [[nodiscard]] bool is_main_thread() const;

  // The application-wide value of type T registered with Builder::manage, or nullptr.
  template <class T>
  [[nodiscard]] T* state() const {
    return static_cast<T*>(state_of(std::type_index(typeid(T))));
  }

  // The window with this label, while it exists.
  [[nodiscard]] std::optional<Window> window(std::string_view label) const;

  // Sends an event to every window's page, from any thread. Events reach each page in the order
  // of the calls. The payload is one JSON value (null for none).
  Result<void> emit(std::string_view event, const nlohmann::json& payload) const;
  Result<void> emit_json(std::string_view event, std::string payload_json) const;

  // Asks the run loop to end with `code`. Any thread; the call does not wait for the end.
  void exit(int code) const;

  // Opens an address with the user's default program, outside the page's permission set. The
  // opener's error text is passed on unchanged.
  Result<void> open_url(std::string_view url) const;

  // Starts a task on the application's runtime. Fails when the application has ended or when no
  // thread can be started for the task; the task is then dropped.
  [[nodiscard]] Result<void> spawn(Task task) const;

  [[nodiscard]] const config::AppContext& context() const;
  [[nodiscard]] const std::optional<config::RgbaImage>& default_window_icon() const;

  // The backend's state, for the backend's own code.
  [[nodiscard]] const std::shared_ptr<AppCore>& core() const { return core_; }

 private:
  [[nodiscard]] void* state_of(std::type_index type) const;

  std::shared_ptr<AppCore> core_;
};

template <class F>
auto AppHandle::run_on_main(F work) const -> Result<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  if (is_main_thread()) {
    if constexpr (std::is_void_v<R>) {
      work();
      return {};
    } else {
      return work();
    }
  }
  // The answer is shared with the dispatched work, which may outlive this call's wait only when
  // it is dropped unrun; dropping it (its guard's destructor) wakes the waiter with a failure.
  struct Answer {
    std::mutex mutex;
    std::condition_variable ready;
    bool done = false;
    std::optional<std::conditional_t<std::is_void_v<R>, bool, R>> value;
  };
  struct Guard {
    std::shared_ptr<Answer> answer;
    explicit Guard(std::shared_ptr<Answer> a) : answer(std::move(a)) {}
    Guard(Guard&&) = default;
    ~Guard() {
      if (answer) {
        std::lock_guard lock(answer->mutex);
        answer->done = true;
        answer->ready.notify_all();
      }
    }
  };
  auto answer = std::make_shared<Answer>();
  const bool queued = dispatch([guard = Guard(answer), work = std::move(work)]() mutable {
    if constexpr (std::is_void_v<R>) {
      work();
      std::lock_guard lock(guard.answer->mutex);
      guard.answer->value = true;
    } else {
      R result = work();
      std::lock_guard lock(guard.answer->mutex);
      guard.answer->value.emplace(std::move(result));
    }
  });
  if (!queued) {
    return fail(std::string(APP_ENDED));
  }
  std::unique_lock lock(answer->mutex);
  answer->ready.wait(lock, [&] { return answer->done; });
  if (!answer->value) {
    return fail(std::string(APP_ENDED));
  }
  if constexpr (std::is_void_v<R>) {
    return {};
  } else {
    return std::move(*answer->value);
  }
}

}  // namespace murv::desktop
