/*
 * Builds the application's toasts. Each toast gets the fixed title and sound through the two
 * setters, and outside text is bounded and wrapped in directional isolates. toast_if_hidden shows
 * a toast only while the main window is hidden.
 */
#include "shell/toasts.h"

#include <string>
#include <utility>

#include "base/text.h"
#include "shell/bell.h"
#include "shell/main_window.h"

namespace murv::shell {

std::string isolated(std::string_view outside) {
  // An empty text gets no isolate marks, so any quotes around it stay empty.
  if (outside.empty()) {
    return {};
  }
  return "\u2068" + bounded_display_text(outside, TOAST_INSERT_MAX_BYTES) + "\u2069";
}

desktop::Toast toast_title(desktop::Toast toast) {
  toast.title(std::string(TOAST_TITLE));
  return toast;
}

desktop::Toast toast_sound(desktop::Toast toast) {
  toast.sound(std::string(TOAST_SOUND));
  return toast;
}

void toast_if_hidden(const desktop::AppHandle& app, std::string_view body, bool bell,
                     std::chrono::milliseconds answer_bound) {
  if (is_main_window_visible(app)) {
    return;
  }
  desktop::Toast toast = toast_title(desktop::Toast(app));
  toast.body(std::string(body));
  (void)toast_sound(std::move(toast)).show(answer_bound);
  if (bell) {
    (void)play_bell(app);
  }
}

}  // namespace murv::shell
