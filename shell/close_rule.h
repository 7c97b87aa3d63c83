#pragma once

#include "desktop/window.h"
#include "desktop/window_event.h"

namespace murv::shell {

// The window's close request, with the settings read anew each time: while autostart or
// startInTray is on, the close is cancelled, the window hidden and the tray icon ensured
// (failures ignored), so the application lives on in the tray; otherwise the window closes and,
// as the only window, ends the application with code 0. Other events are left alone.
void on_close_requested(const desktop::Window& window, desktop::WindowEvent& event);

}  // namespace murv::shell
