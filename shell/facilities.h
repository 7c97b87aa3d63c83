#pragma once

#include <string_view>

#include "desktop/application.h"

namespace murv::shell {

// The one launch argument of the launch-at-login entry, which start-up looks for.
inline constexpr std::string_view AUTOSTART_ARGUMENT = "--autostart";
// The name under which the toasts appear.
inline constexpr std::string_view TOAST_APP_NAME = "Murv";

// Sets up the platform facilities that the shell uses, in the order folder dialogs, toasts, the
// URL opener and launch at login (with the one argument AUTOSTART_ARGUMENT).
void register_facilities(desktop::Builder& builder);

}  // namespace murv::shell
