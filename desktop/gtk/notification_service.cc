#include "desktop/gtk/notification_service.h"

#include <gio/gio.h>

#include <algorithm>

#include "base/text.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"

namespace murv::desktop::gtk {
namespace {

constexpr const char* SERVICE = "org.freedesktop.Notifications";
constexpr const char* SERVICE_PATH = "/org/freedesktop/Notifications";
constexpr const char* SERVICE_INTERFACE = "org.freedesktop.Notifications";

using Clock = std::chrono::steady_clock;

// What the calls of one notification share: the bus, the application's cancellable and the time
// by which the service must have answered.
struct Exchange {
  GDBusConnection* bus;
  GCancellable* cancellable;
  Clock::time_point deadline;
  std::chrono::milliseconds bound;
};

std::string failure_text(const GError* error, std::chrono::milliseconds bound) {
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    return std::string(TOAST_UNANSWERED_TEXT) + std::to_string(bound.count()) + " ms";
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    return std::string(APP_ENDED_TEXT);
  }
  return error->message;
}

// One method call of the service, within what is left of the exchange's time.
Result<GVariant*> call(const Exchange& exchange, const char* method, GVariant* arguments,
                       const GVariantType* reply_type) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(exchange.deadline - Clock::now());
  // At least a millisecond: 0 would ask for the bus's own default of 25 seconds.
  const int timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 1));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      exchange.bus, SERVICE, SERVICE_PATH, SERVICE_INTERFACE, method, arguments, reply_type,
      G_DBUS_CALL_FLAGS_NONE, timeout, exchange.cancellable, &error);
  if (reply == nullptr) {
    std::string text = failure_text(error, exchange.bound);
    g_error_free(error);
    return fail(std::move(text));
  }
  return reply;
}

// Whether the service reads a notification's body as markup, which its capabilities say.
Result<bool> reads_markup(const Exchange& exchange) {
  GVariant* reply = MURV_TRY(call(exchange, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)")));
  GVariantIter* capabilities = nullptr;
  g_variant_get(reply, "(as)", &capabilities);
  bool markup = false;
  const gchar* capability = nullptr;
  while (g_variant_iter_next(capabilities, "&s", &capability)) {
    markup = markup || std::string_view(capability) == "body-markup";
  }
  g_variant_iter_free(capabilities);
  g_variant_unref(reply);
  return markup;
}

Result<void> notify(const Exchange& exchange, const std::string& app_name, const std::string& title,
                    const std::string& body, const std::string& sound) {
  const bool markup = MURV_TRY(reads_markup(exchange));
  // A D-Bus string ends at its first NUL and must be valid UTF-8, and a body in markup may hold
  // no other C0 control but tab, line feed and carriage return: every string goes out as
  // display_text, so that no text is cut short or refused.
  const std::string shown_app = display_text(app_name);
  const std::string shown_title = display_text(title);
  const std::string shown_body = display_text(body);
  const std::string shown_sound = display_text(sound);
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  if (!shown_sound.empty()) {
    // A sound name that the service does not know plays nothing; suppress-sound says so to the
    // services that play a default sound instead.
    g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(shown_sound.c_str()));
    g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
  }
  // A service that reads markup would take "&", "<" and ">" in a widget's name for markup.
  gchar* text =
      markup ? g_markup_escape_text(shown_body.c_str(), -1) : g_strdup(shown_body.c_str());
  GVariant* arguments = g_variant_new("(susssasa{sv}i)", shown_app.c_str(), 0U, "",
                                      shown_title.c_str(), text, &actions, &hints, -1);
  g_free(text);
  g_variant_unref(MURV_TRY(call(exchange, "Notify", arguments, G_VARIANT_TYPE("(u)"))));
  return {};
}

}  // namespace

Result<void> send_notification(AppCore& core, const std::string& title, const std::string& body,
                               const std::string& sound, std::chrono::milliseconds bound) {
  GCancellable* cancellable = core.notification_calls.get();
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
  if (bus == nullptr) {
    std::string text = failure_text(error, bound);
    g_error_free(error);
    return fail(std::move(text));
  }
  const Result<void> sent = notify(Exchange{bus, cancellable, Clock::now() + bound, bound},
                                   core.parts.toast_app_name, title, body, sound);
  g_object_unref(bus);
  return sent;
}

void end_notifications(AppCore& core) {
  g_cancellable_cancel(core.notification_calls.get());
}

}  // namespace murv::desktop::gtk
