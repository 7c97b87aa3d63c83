#pragma once

#include <chrono>
#include <filesystem>
#include <optional>

#include "base/file_digests.h"
#include "base/result.h"
#include "engine/site/site_api.h"
#include "engine/status/settings_store.h"
#include "engine/status/status_record.h"

// Gathering everything the window page shows into one Status record.
namespace murv {

// What the status check needs of the application around it. The engine does not know the shell;
// the shell implements this over its launch-at-login facility, its stream cell and its one
// settings store, and tests implement it over their own.
class StatusHost {
 public:
  virtual ~StatusHost() = default;

  // Whether the launch-at-login entry is on, or the facility's failure text.
  [[nodiscard]] virtual Result<bool> launch_at_login_enabled() = 0;
  // A copy of the last good stream-health snapshot, taken whole under its cell's lock; none
  // before the first one and while that lock is poisoned.
  [[nodiscard]] virtual std::optional<StreamSnapshot> last_stream_snapshot() = 0;
  // The application's one settings store, through which the check saves a newly found game path.
  [[nodiscard]] virtual SettingsStore& settings_store() = 0;
  // The application's one memo of file digests, through which the check reads the digests of the
  // running executable and of the installed mod package at every call.
  [[nodiscard]] virtual FileDigests& file_digests() = 0;
  // The path that the process was started from, taken once at start (AppUpdater::executable).
  [[nodiscard]] virtual const Result<std::filesystem::path>& executable_path() = 0;
};

// The overall time limits of the check's two site requests.
struct StatusCheckLimits {
  std::chrono::milliseconds latest = LATEST_ENDPOINT.time_limit;
  std::chrono::milliseconds link_status = LINK_STATUS_ENDPOINT.time_limit;
};

// Reads the settings, the launch-at-login state, the game folder and its packages, the mod's
// configuration, the site's latest release and the account binding, and fills a Status with them
// and one overall state. Never fails: every failure becomes the record's `error` and `state` or
// is dropped. Blocks on the two site requests (the link-status one only with a folder and a key
// and when the site is not offline); callers run it on a worker thread. Tests pass short limits.
// The stop token ends the site requests within milliseconds when the application ends; the check
// then saves no game path.
[[nodiscard]] Status check_status(StatusHost& host,
                                  const StatusCheckLimits& limits = StatusCheckLimits{},
                                  std::stop_token stop = {});

}  // namespace murv
