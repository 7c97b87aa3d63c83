#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "shell/command_table.h"

// Choosing the game folder by hand.
namespace murv::shell {

inline constexpr std::string_view FOLDER_PICKER_TITLE = "Папка World of Tanks";

// Shows the platform's folder picker with its title alone and waits for the user: the chosen
// folder, or none when the picker is cancelled. Blocks a worker, never the main thread.
[[nodiscard]] Result<std::optional<std::filesystem::path>> pick_folder_dialog(
    const desktop::AppHandle& app);

// The picker; a cancel refreshes and changes nothing. A chosen folder must be a game root or hold
// one directly; the root found (possibly a subfolder of the chosen one) becomes gamePath.
[[nodiscard]] CommandOutcome pick_game_folder(const desktop::CommandRequest& request,
                                              std::stop_token stop);

}  // namespace murv::shell
