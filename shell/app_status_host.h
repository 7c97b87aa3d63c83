#pragma once

#include <optional>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "engine/status/status_check.h"

namespace murv::shell {

// The running application as the status check sees it: the launch-at-login facility's answer,
// a copy of StreamCell's snapshot, the application's one settings store and memo of file
// digests, and the executable path its updater took at start.
class AppStatusHost final : public StatusHost {
 public:
  explicit AppStatusHost(desktop::AppHandle app) : app_(std::move(app)) {}

  [[nodiscard]] Result<bool> launch_at_login_enabled() override;
  [[nodiscard]] std::optional<StreamSnapshot> last_stream_snapshot() override;
  [[nodiscard]] SettingsStore& settings_store() override;
  [[nodiscard]] FileDigests& file_digests() override;
  [[nodiscard]] const Result<std::filesystem::path>& executable_path() override;

 private:
  desktop::AppHandle app_;
};

}  // namespace murv::shell
