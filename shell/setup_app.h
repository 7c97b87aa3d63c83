#pragma once

#include <span>
#include <string>

#include "desktop/app_handle.h"

namespace murv::shell {

// Whether the process was started as the launch-at-login entry starts it: the first argument
// (the program's own path included) that is exactly "--autostart", byte for byte. Nothing after
// the first match is looked at; no other argument has a meaning.
[[nodiscard]] bool started_at_login(std::span<const std::string> arguments);

// Runs once on the main thread as the application starts, before the window is first shown: the
// clean-up of an earlier self-update's files beside everything else, launch at login and the tray
// icon as the settings say (failures ignored), the window kept hidden when started at login, then
// both background loops.
void setup_app(const desktop::AppHandle& app, std::span<const std::string> arguments);

}  // namespace murv::shell
