#pragma once

#include <chrono>
#include <stop_token>
#include <string_view>

#include "desktop/app_handle.h"
#include "engine/site/site_api.h"
#include "engine/status/status_check.h"
#include "engine/status/status_record.h"

// The one road by which a Status reaches the window page: the check, the automatic updates, the
// tray icon, the update toast, the window for a missing folder and the "status" event.
namespace murv::shell {

inline constexpr std::string_view STATUS_EVENT = "status";

// The overall time limits of the refresh's site requests: the check's two, and the latest-release
// fetch and the executable's download of the self-update. The installation's own limits are the
// registered ModInstaller's. Tests pass short ones.
struct RefreshLimits {
  StatusCheckLimits check;
  std::chrono::milliseconds latest = LATEST_ENDPOINT.time_limit;
  std::chrono::milliseconds updater_download = UPDATER_DOWNLOAD_ENDPOINT.time_limit;
};

// Checks the status, installs a pending mod update and applies a pending self-update when the
// user turned on autoUpdate, brings the tray icon in line, toasts a new release pair once, shows
// the window when no game folder is known, sends the record as the event "status" and returns
// it. Never fails: failures go into the record's `error` or are dropped. Blocks on the site's
// requests and on the main thread's answers: run it on a worker, never on the main thread.
//
// Overlapping refreshes (a command's beside the update-check loop's) need no lock of their own:
// the registered ModInstaller lets one installation run at a time (the later one finds the mod
// current, writes nothing and learns that the earlier one installed it), and the AppUpdater lets
// one swap run and tells every later swap of the process that the new executable has started.
// Only the refresh that did the work announces it. The stop token (the task's, which the
// application's end requests) ends every site request of the refresh within milliseconds, and
// no step writes to the game folder, the executable or the settings once it is requested.
[[nodiscard]] Status refresh_status(const desktop::AppHandle& app,
                                    const RefreshLimits& limits = RefreshLimits{},
                                    std::stop_token stop = {});

}  // namespace murv::shell
