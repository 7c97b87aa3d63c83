#pragma once

#include <string>

#include "base/result.h"

namespace murv::desktop {
struct AppCore;
}

namespace murv::desktop::gtk {

// Hands one notification to the desktop's notification service through libnotify, waiting for
// the service's answer (at most the bus's own time limit). The library is set up with the
// application's toast name on first use; calls are taken one at a time, as the library's
// connection is shared. Not for the main thread.
[[nodiscard]] Result<void> send_notification(AppCore& core, const std::string& title,
                                             const std::string& body, const std::string& sound);

// Ends the library's use; once the runtime has stopped, so that no toast is in flight.
void end_notifications(AppCore& core);

}  // namespace murv::desktop::gtk
