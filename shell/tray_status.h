#pragma once

#include <string_view>

#include "desktop/app_handle.h"
#include "engine/status/status_record.h"

namespace murv::shell {

inline constexpr std::string_view TRAY_TOOLTIP_PENDING = "Murv — є оновлення";

// Whether the tray shows the update badge: an executable or a mod update is pending.
[[nodiscard]] bool update_pending(const Status& status);

// Brings the tray icon in line with the record: removed while neither launch at login nor tray
// mode is on; otherwise present, with the update badge and "Murv — є оновлення" while an update
// is pending and the default window icon and "Murv" when none is. Every failure is dropped. The
// icon is changed through a handle copied out of TrayCell, never under the cell's lock: each
// change waits for the main thread, which may itself be waiting for that lock.
void show_status_in_tray(const desktop::AppHandle& app, const Status& status);

}  // namespace murv::shell
