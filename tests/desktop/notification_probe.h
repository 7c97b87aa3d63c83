#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"

// What the desktop's notification service has received, read over the test's session bus from
// the fake server tests/support/fake_notification_server.py.
namespace murv::test {

inline constexpr const char* FAKE_NOTIFICATION_SERVER = "fake_notification_server.py";
inline constexpr const char* NOTIFICATIONS_NAME = "org.freedesktop.Notifications";

// Starts the fake server in a mode ("record", "fail" or "silent"), with its other arguments.
[[nodiscard]] inline Result<BusService> start_notification_server(
    std::vector<std::string> arguments = {"record"}) {
  return BusService::start(FAKE_NOTIFICATION_SERVER, NOTIFICATIONS_NAME, std::move(arguments));
}

// Every notification the fake server has received, oldest first: objects with app_name, summary,
// body and hints. Empty when the server cannot be asked.
inline nlohmann::json notification_records() {
  Result<GVariant*> reply = bus_call(NOTIFICATIONS_NAME, "/org/freedesktop/Notifications",
                                     "org.murv.test.NotificationLog", "Records", nullptr);
  if (!reply) {
    return nlohmann::json::array();
  }
  const gchar* text = nullptr;
  g_variant_get(*reply, "(&s)", &text);
  nlohmann::json records = nlohmann::json::parse(text);
  g_variant_unref(*reply);
  return records;
}

}  // namespace murv::test
