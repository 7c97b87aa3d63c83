#include "shell/status_refresh.h"

#include <string>
#include <utility>

#include "shell/app_status_host.h"
#include "shell/auto_update.h"
#include "shell/main_window.h"
#include "shell/tray_status.h"
#include "shell/update_toast.h"

namespace murv::shell {
namespace {

// The record as the event "status" to every window; a failure to write or send it is dropped.
void emit_status(const desktop::AppHandle& app, const Status& status) {
  std::string json;
  json.reserve(128);
  if (!serialize_status(status, json)) {
    return;
  }
  (void)app.emit_json(STATUS_EVENT, std::move(json));
}

}  // namespace

Status refresh_status(const desktop::AppHandle& app, const RefreshLimits& limits) {
  AppStatusHost host(app);
  Status status = check_status(host, limits.check);
  if (status.autoUpdate) {
    install_pending_mod(app, host, limits, status);
    apply_pending_self_update(app, limits, status);
  }
  show_status_in_tray(app, status);
  toast_new_release(app, host.settings_store(), status);
  if (status.state == "need-folder" && !is_main_window_visible(app)) {
    show_main_window(app);
  }
  emit_status(app, status);
  return status;
}

}  // namespace murv::shell
