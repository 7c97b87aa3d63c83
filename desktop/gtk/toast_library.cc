/*
 * Sends notifications through libnotify, set up lazily with the application's toast name.
 * toast_mutex guards toasts_ready and takes one show at a time, so end_notifications waits for any
 * show in flight. After end_notifications, the next send sets the library up anew.
 */
#include "desktop/gtk/toast_library.h"

#include <libnotify/notify.h>

#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"

namespace murv::desktop::gtk {

Result<void> send_notification(AppCore& core, const std::string& title, const std::string& body,
                               const std::string& sound) {
  std::lock_guard lock(core.toast_mutex);
  if (!core.toasts_ready) {
    // On failure toasts_ready stays false, so the next call tries again.
    if (!notify_init(core.parts.toast_app_name.c_str())) {
      return fail(NO_TOAST_LIBRARY_TEXT);
    }
    core.toasts_ready = true;
  }
  NotifyNotification* toast = notify_notification_new(title.c_str(), body.c_str(), nullptr);
  notify_notification_set_app_name(toast, core.parts.toast_app_name.c_str());
  if (!sound.empty()) {
    // A sound name that the service does not know plays nothing; suppress-sound says so to the
    // services that play a default sound instead.
    notify_notification_set_hint(toast, "sound-name", g_variant_new_string(sound.c_str()));
    notify_notification_set_hint(toast, "suppress-sound", g_variant_new_boolean(TRUE));
  }
  GError* error = nullptr;
  const bool shown = notify_notification_show(toast, &error);
  g_object_unref(toast);
  if (!shown) {
    // The message is copied into text before the error is cleared.
    std::string text = error != nullptr ? error->message : "the notification was not shown";
    g_clear_error(&error);
    return fail(text);
  }
  return {};
}

void end_notifications(AppCore& core) {
  std::lock_guard lock(core.toast_mutex);
  if (core.toasts_ready) {
    notify_uninit();
    core.toasts_ready = false;
  }
}

}  // namespace murv::desktop::gtk
