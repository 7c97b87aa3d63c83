#pragma once

#include "shell/auto_update.h"
#include "shell/command_table.h"

// The commands that look at the game folder and the site: the refresh alone, the mod's
// installation and the application's own update.
namespace murv::shell {

inline constexpr std::string_view GAME_RUNNING_TEXT = "Закрийте World of Tanks і спробуйте знову.";

// The refresh; answers with its Status.
[[nodiscard]] CommandOutcome get_status(const desktop::CommandRequest& request,
                                        std::stop_token stop);

// Installs or updates the mod in the game folder, unless the game runs (then the settings are not
// even read); then the refresh. The installed version is not shown: the refresh tells it.
[[nodiscard]] CommandOutcome install_update(const desktop::CommandRequest& request,
                                            std::stop_token stop);

// Downloads and applies a newer executable of the site's, then asks the application to exit and
// refreshes. A site executable that is not newer is not downloaded: only the refresh runs. When
// an overlapping refresh's swap had started the new executable, that refresh asked for the exit
// and this command only refreshes.
[[nodiscard]] CommandOutcome install_app_update(const desktop::CommandRequest& request,
                                                std::stop_token stop);

}  // namespace murv::shell
