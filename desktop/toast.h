#pragma once

#include <chrono>
#include <string>

#include "base/result.h"
#include "desktop/app_handle.h"

namespace murv::desktop {

// A desktop notification under construction: a title, a body and a sound name, then shown. A
// sound name that the notification service does not know plays no sound.
class Toast {
 public:
  explicit Toast(AppHandle app) : app_(std::move(app)) {}

  Toast& title(std::string text);
  Toast& body(std::string text);
  Toast& sound(std::string name);

  [[nodiscard]] const std::string& title() const { return title_; }
  [[nodiscard]] const std::string& body() const { return body_; }
  [[nodiscard]] const std::string& sound() const { return sound_; }

  // Hands the toast to the desktop's notification service. From a worker the call waits for the
  // service's answer, at most `bound`: no service, a refusal or no answer in time is a
  // failure text, and so is the application's end, which ends the wait at once. From the main
  // thread, which never waits on the bus, the toast is handed to a worker and the call succeeds
  // once it is; a worker that cannot start is the failure.
  Result<void> show(std::chrono::milliseconds bound = ANSWER_BOUND) const;

  static constexpr std::chrono::milliseconds ANSWER_BOUND{5000};

 private:
  AppHandle app_;
  std::string title_;
  std::string body_;
  std::string sound_;
};

}  // namespace murv::desktop
