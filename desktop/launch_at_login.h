#pragma once

#include "base/result.h"
#include "desktop/app_handle.h"

namespace murv::desktop {

// The start-up entry that starts the running executable when the user logs in, with the launch
// arguments given to Builder::launch_at_login. Named after the application's package name. Any
// thread; the failures are the platform's texts.
class LaunchAtLogin {
 public:
  explicit LaunchAtLogin(AppHandle app) : app_(std::move(app)) {}

  // Writes the entry whole (replacing an older one in one step), naming the running executable.
  Result<void> enable() const;
  // Deletes the entry; one that does not exist is no failure.
  Result<void> disable() const;
  [[nodiscard]] Result<bool> is_enabled() const;

 private:
  AppHandle app_;
};

}  // namespace murv::desktop
