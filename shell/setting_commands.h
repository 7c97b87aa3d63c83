#pragma once

#include "shell/command_table.h"

// The five commands that turn one of the user's choices on or off. Each reads its `enabled` flag
// before anything else, changes what goes with the choice (launch at login, the tray icon), saves
// the settings and refreshes.
namespace murv::shell {

// Launch at login on or off first; then autostart (and, when enabling, startInTray with the tray
// icon; when disabling while startInTray is off, the icon goes). startInTray is never cleared.
[[nodiscard]] CommandOutcome set_autostart(const desktop::CommandRequest& request,
                                           std::stop_token stop);
// startInTray; the tray icon is ensured while either flag is on, else removed.
[[nodiscard]] CommandOutcome set_start_in_tray(const desktop::CommandRequest& request,
                                               std::stop_token stop);
[[nodiscard]] CommandOutcome set_auto_update(const desktop::CommandRequest& request,
                                             std::stop_token stop);
[[nodiscard]] CommandOutcome set_sound_enabled(const desktop::CommandRequest& request,
                                               std::stop_token stop);
[[nodiscard]] CommandOutcome set_stream_alerts(const desktop::CommandRequest& request,
                                               std::stop_token stop);

}  // namespace murv::shell
