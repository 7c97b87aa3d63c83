#include <tuple>

#include "desktop/gtk/app_core.h"
#include "desktop/gtk/notification_service.h"
#include "desktop/toast.h"

namespace murv::desktop {

Result<void> Toast::show(std::chrono::milliseconds bound) const {
  if (!app_.is_main_thread()) {
    return gtk::send_notification(*app_.core(), title_, body_, sound_, bound);
  }
  // The main thread never waits on the bus: a worker of the runtime hands the toast over, and its
  // outcome is dropped.
  return app_.spawn(
      [core = app_.core(), title = title_, body = body_, sound = sound_, bound](std::stop_token) {
        std::ignore = gtk::send_notification(*core, title, body, sound, bound);
      });
}

}  // namespace murv::desktop
