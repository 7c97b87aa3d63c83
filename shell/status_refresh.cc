#include "shell/status_refresh.h"

#include "shell/app_status_host.h"
#include "shell/auto_update.h"
#include "shell/main_window.h"
#include "shell/record_event.h"
#include "shell/tray_status.h"
#include "shell/update_toast.h"

namespace murv::shell {

Status refresh_status(const desktop::AppHandle& app, const RefreshLimits& limits,
                      std::stop_token stop) {
  AppStatusHost host(app);
  Status status = check_status(host, limits.check, stop);
  bool handed_over = false;
  // An application that is ending touches neither the game folder nor its own files: a check
  // whose requests the stop ended tells nothing of the site.
  if (status.autoUpdate && !stop.stop_requested()) {
    install_pending_mod(app, host, limits, status, stop);
    handed_over = apply_pending_self_update(app, limits, status, stop).has_value();
  }
  show_status_in_tray(app, status);
  // An application that has handed over to its new executable is ending, its window with it: it
  // announces no release, which the new executable sees for itself.
  if (!handed_over) {
    toast_new_release(app, host.settings_store(), status, stop);
  }
  if (status.state == "need-folder" && !is_main_window_visible(app)) {
    show_main_window(app);
  }
  emit_record(app, STATUS_EVENT, status, serialize_status);
  return status;
}

}  // namespace murv::shell
