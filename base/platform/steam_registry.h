#pragma once

#include <filesystem>
#include <vector>

namespace murv::platform {

// The Steam installation folders that the user's registry names. On Windows that is the value
// SteamPath below HKCU\Software\Valve\Steam, read with the reg tool (at most one folder, none when
// the tool cannot be started or names none). Here, where no registry exists, it is the native
// Steam roots ~/.local/share/Steam and ~/.steam/steam, each when it is an existing folder.
[[nodiscard]] std::vector<std::filesystem::path> steam_registry_roots();

}  // namespace murv::platform
