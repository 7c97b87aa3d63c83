#pragma once

#include <string_view>

#include "base/result.h"
#include "desktop/app_handle.h"

namespace murv::shell {

// The event on which the window page plays its bell.
inline constexpr std::string_view PLAY_BELL_EVENT = "play-bell";

// Sends "play-bell", without a payload, to every window of the application. The event
// facility's failure is returned.
Result<void> play_bell(const desktop::AppHandle& app);

}  // namespace murv::shell
