#pragma once

// The machine and the user: environment variables, the per-user folders, the drives, Steam's
// registered folder, the running executable's own path and the running process's id.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace murv::platform {

// The value of an environment variable when it is set and its value is valid Unicode (UTF-8
// here); none otherwise. An empty value is a value.
[[nodiscard]] std::optional<std::string> env_text(const char* name);

// The per-user folder for roaming application data (%APPDATA% on Windows). "." when none can be
// had, so that paths below it fall under the working folder.
[[nodiscard]] std::filesystem::path roaming_data_dir();

// The per-user folder for local application data (%LOCALAPPDATA% on Windows). "." when none can
// be had.
[[nodiscard]] std::filesystem::path local_data_dir();

}  // namespace murv::platform

// Drive letters, as the game search sees them. On Windows a drive letter is a root of its own;
// here each letter is a drive of the Wine prefix ($WINEPREFIX, default ~/.wine), the folder
// dosdevices/<letter>: in it, so that a game installed under Wine is found where its launchers
// say it is.
namespace murv::platform {

// The root folder of drive `letter` (A to Z, either case), or none when the drive does not exist.
[[nodiscard]] std::optional<std::filesystem::path> drive_root(char letter);

// The Steam installation folders that the user's registry names. On Windows that is the value
// SteamPath below HKCU\Software\Valve\Steam, read with the reg tool (at most one folder, none when
// the tool cannot be started or names none). Here, where no registry exists, it is the native
// Steam roots ~/.local/share/Steam and ~/.steam/steam, each when it is an existing folder.
[[nodiscard]] std::vector<std::filesystem::path> steam_registry_roots();

// The full path of the running executable, or the platform's description of why it is not known.
[[nodiscard]] Result<std::filesystem::path> current_exe_path();

// The running process's id, which no other process that runs at the same time has.
[[nodiscard]] std::uint32_t current_process_id();

// Settles the process's local time zone once, at start and before any thread: here, when TZ is
// unset, it becomes the system's own zone file (":/etc/localtime"), which is the zone the C library
// uses anyway. Without it the C library looks the zone file up again at every local-time
// conversion, and libzip converts the time of every entry of an archive it opens. Nothing to do on
// Windows.
void settle_local_time_zone();

}  // namespace murv::platform
