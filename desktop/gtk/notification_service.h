#pragma once

#include <chrono>
#include <string>

#include "base/result.h"

namespace murv::desktop {
struct AppCore;
}

namespace murv::desktop::gtk {

// Hands one notification to the desktop's notification service (org.freedesktop.Notifications
// on the session bus) under the application's toast name, and waits for the service's answer, at
// most `bound` in all: no service, a refusal or no answer in time is a failure text. The body
// goes escaped to a service that reads bodies as markup (it lists "body-markup"), as it stands to
// any other. Every string goes as display_text: a NUL, another C0 control but tab, line feed and
// carriage return, or an ill-formed UTF-8 sequence becomes U+FFFD, so nothing is cut short.
// Blocks; not for the main thread.
[[nodiscard]] Result<void> send_notification(AppCore& core, const std::string& title,
                                             const std::string& body, const std::string& sound,
                                             std::chrono::milliseconds bound);

// Ends the calls to the service in flight at once, and refuses later ones: the application's end
// waits for no answer, and a toast still in flight is dropped. Any thread; waits for nothing.
void end_notifications(AppCore& core);

}  // namespace murv::desktop::gtk
