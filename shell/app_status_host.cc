/*
 * Answers the status check's questions about the running application by handing each one to the
 * desktop handle: the launch-at-login facility, the StreamCell in typed state, or an engine
 * service looked up by its type.
 */
#include "shell/app_status_host.h"

#include "desktop/launch_at_login.h"
#include "engine/self_update/executable_swap.h"
#include "shell/engine_services.h"
#include "shell/managed_state.h"

namespace murv::shell {

Result<bool> AppStatusHost::launch_at_login_enabled() {
  return desktop::LaunchAtLogin(app_).is_enabled();
}

std::optional<StreamSnapshot> AppStatusHost::last_stream_snapshot() {
  StreamCell* cell = app_.state<StreamCell>();
  // A StreamCell that was never registered reads as no snapshot, just like an empty cell.
  if (cell == nullptr) {
    return std::nullopt;
  }
  return cell->copy();
}

SettingsStore& AppStatusHost::settings_store() {
  return engine_service<SettingsStore>(app_);
}

FileDigests& AppStatusHost::file_digests() {
  return engine_service<FileDigests>(app_);
}

const Result<std::filesystem::path>& AppStatusHost::executable_path() {
  return engine_service<AppUpdater>(app_).executable();
}

}  // namespace murv::shell
