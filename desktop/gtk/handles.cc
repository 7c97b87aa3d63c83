/*
 * Implements AppHandle and Window for GTK on top of AppCore. Work for the main thread goes through
 * the core's queue. A Window holds only the core and a label, so each of its methods runs through
 * on_window, which looks the window up again on the main thread when the operation runs. A window
 * that has closed since then makes the call fail with WINDOW_GONE instead of touching a destroyed
 * object.
 */
#include "desktop/app_handle.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/bridge_text.h"
#include "desktop/gtk/web_window.h"
#include "desktop/window.h"

namespace murv::desktop {
namespace {

// Runs a window operation on the main thread; fails when the window or the application is gone.
template <class F>
auto on_window(const std::shared_ptr<AppCore>& core, const std::string& label, F operation)
    -> Result<std::invoke_result_t<F&, gtk::WebWindow&>> {
  using R = std::invoke_result_t<F&, gtk::WebWindow&>;
  auto answer = AppHandle(core).run_on_main([&core, &label, &operation]() -> Result<R> {
    gtk::WebWindow* window = core->find_window(label);
    // find_window reads the windows map without a lock, so the lookup is done here, on the main
    // thread.
    if (window == nullptr) {
      return fail(std::string(Window::WINDOW_GONE));
    }
    // For an operation returning void, success carries no value.
    if constexpr (std::is_void_v<R>) {
      operation(*window);
      return {};
    } else {
      return operation(*window);
    }
  });
  // answer has two layers: the failure to run on the main thread, and the operation's own Result.
  // Both are flattened into one Result.
  if (!answer) {
    return fail(std::move(answer).error());
  }
  return std::move(*answer);
}

}  // namespace

// Returns false once the queue has been closed at shutdown.
bool AppHandle::dispatch(MainWork work) const {
  return core_->queue->push(std::move(work));
}

bool AppHandle::is_main_thread() const {
  return std::this_thread::get_id() == core_->main_thread;
}

void* AppHandle::state_of(std::type_index type) const {
  return core_->parts.state.get(type);
}

// has_window reads the labels under their mutex, so this works from any thread. The window can
// still close before the returned Window is used.
std::optional<Window> AppHandle::window(std::string_view label) const {
  if (!core_->has_window(label)) {
    return std::nullopt;
  }
  return Window(core_, std::string(label));
}

Result<void> AppHandle::emit(std::string_view event, const nlohmann::json& payload) const {
  // Indent -1 gives compact text. The replace handler writes ill-formed UTF-8 as U+FFFD instead of
  // throwing.
  return emit_json(event, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

Result<void> AppHandle::emit_json(std::string_view event, std::string payload_json) const {
  // An invalid name fails here, at the caller, before anything is queued.
  if (!gtk::is_event_name(event)) {
    return fail(std::string(INVALID_EVENT_NAME_TEXT) + " `" + std::string(event) + "`");
  }
  std::string message = gtk::emit_message(event, payload_json);
  // Success means the message was queued. Delivery to every window's page happens later, on the
  // main thread.
  const bool queued =
      dispatch([core = core_, message = std::move(message)] { core->deliver_to_pages(message); });
  if (!queued) {
    return fail(std::string(APP_ENDED));
  }
  return {};
}

// request_exit keeps the first code it is given. After the queue closes, the request is dropped.
void AppHandle::exit(int code) const {
  dispatch([core = core_, code] { core->request_exit(code); });
}

Result<void> AppHandle::open_url(std::string_view url) const {
  // The opener runs on the main thread; its own Result is passed back to the caller.
  auto opened =
      run_on_main([core = core_, target = std::string(url)] { return core->parts.opener(target); });
  if (!opened) {
    return fail(std::move(opened).error());
  }
  return std::move(*opened);
}

Result<void> AppHandle::spawn(Task task) const {
  return core_->runtime.spawn(std::move(task));
}

const config::AppContext& AppHandle::context() const {
  return core_->context;
}

const std::optional<config::RgbaImage>& AppHandle::default_window_icon() const {
  return core_->context.default_window_icon;
}

Result<void> Window::show() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.show(); });
}

Result<void> Window::hide() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.hide(); });
}

Result<void> Window::minimize() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.minimize(); });
}

Result<void> Window::unminimize() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.unminimize(); });
}

Result<void> Window::set_focus() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.focus(); });
}

Result<bool> Window::is_visible() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { return window.is_visible(); });
}

Result<void> Window::request_close() const {
  return on_window(core_, label_, [](gtk::WebWindow& window) { window.request_close(); });
}

}  // namespace murv::desktop
