#include <condition_variable>
#include <mutex>
#include <optional>

#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/toast_library.h"
#include "desktop/toast.h"

namespace murv::desktop {

Result<void> Toast::show() const {
  struct Outcome {
    std::mutex mutex;
    std::condition_variable settled;
    std::optional<Result<void>> result;
  };
  auto outcome = std::make_shared<Outcome>();
  // The service's answer is awaited on a worker of the runtime, so that the wait below can give
  // up: a service that never answers holds that worker, not the caller.
  MURV_TRY(app_.spawn(
      [core = app_.core(), title = title_, body = body_, sound = sound_, outcome](std::stop_token) {
        Result<void> result = gtk::send_notification(*core, title, body, sound);
        std::lock_guard lock(outcome->mutex);
        outcome->result = std::move(result);
        outcome->settled.notify_all();
      }));
  if (app_.is_main_thread()) {
    return {};
  }
  std::unique_lock lock(outcome->mutex);
  if (!outcome->settled.wait_for(lock, ANSWER_BOUND, [&] { return outcome->result.has_value(); })) {
    return fail(std::string(TOAST_UNANSWERED_TEXT) + std::to_string(ANSWER_BOUND.count()) +
                " seconds");
  }
  return *outcome->result;
}

}  // namespace murv::desktop
