/*
 * On each close request, decides from the settings loaded at that moment whether the window closes
 * or goes to the tray.
 */
#include "shell/close_rule.h"

#include <tuple>

#include "engine/status/settings.h"
#include "shell/tray_icon.h"

namespace murv::shell {

void on_close_requested(const desktop::Window& window, desktop::WindowEvent& event) {
  if (event.kind() != desktop::WindowEventKind::CloseRequested) {
    return;
  }
  const Settings settings = load_settings();
  if (!settings.autostart && !settings.startInTray) {
    return;
  }
  // The close is cancelled first, so the window stays open even if the hide or tray step fails.
  event.prevent_close();
  std::ignore = window.hide();
  std::ignore = ensure_tray_icon(window.app());
}

}  // namespace murv::shell
