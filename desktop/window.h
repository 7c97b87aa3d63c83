#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "desktop/framework_texts.h"

namespace murv::desktop {

// A copyable handle to one window of the application, by label, usable from any thread: each
// operation runs on the main thread (waiting there for its answer when called elsewhere). Once
// the window is gone every operation fails with WINDOW_GONE.
class Window {
 public:
  Window(std::shared_ptr<AppCore> core, std::string label)
      : core_(std::move(core)), label_(std::move(label)) {}

  [[nodiscard]] const std::string& label() const { return label_; }
  [[nodiscard]] AppHandle app() const { return AppHandle(core_); }

  Result<void> show() const;
  Result<void> hide() const;
  Result<void> minimize() const;
  Result<void> unminimize() const;
  Result<void> set_focus() const;
  // Whether the window is shown. A minimized window still counts as visible; a hidden one not.
  [[nodiscard]] Result<bool> is_visible() const;
  // Asks the window to close, as its close button does: the close request goes to the window
  // event listener, which may cancel it.
  Result<void> request_close() const;

  static constexpr std::string_view WINDOW_GONE = WINDOW_GONE_TEXT;

  // The backend's state, for the backend's own code.
  [[nodiscard]] const std::shared_ptr<AppCore>& core() const { return core_; }

 private:
  std::shared_ptr<AppCore> core_;
  std::string label_;
};

}  // namespace murv::desktop
