/*
 * Lets the user pick the game folder through the platform dialog, stores the game root found there
 * in the settings, and answers with a fresh status refresh.
 */
#include "shell/folder_command.h"

#include <string>

#include "desktop/folder_dialog.h"
#include "engine/game/game_folder.h"
#include "engine/game/game_root.h"
#include "engine/status/settings_store.h"
#include "shell/engine_services.h"
#include "shell/status_refresh.h"

namespace murv::shell {

Result<std::optional<std::filesystem::path>> pick_folder_dialog(const desktop::AppHandle& app) {
  return desktop::FolderDialog(app).title(std::string(FOLDER_PICKER_TITLE)).pick();
}

CommandOutcome pick_game_folder(const desktop::CommandRequest& request, std::stop_token stop) {
  const desktop::AppHandle app = request.app();
  SettingsStore& settings = engine_service<SettingsStore>(app);
  // The command's task is itself a worker of the runtime, free to block while the user chooses.
  const std::optional<std::filesystem::path> picked = MURV_TRY(pick_folder_dialog(app));
  // A cancel still answers with a refresh, so the page gets a current Status and the settings stay
  // untouched.
  if (!picked) {
    return refresh_status(app, RefreshLimits{}, stop);
  }
  // A folder with no game root ends the command here through MURV_TRY, which rejects the call
  // before the settings change.
  const GameInfo game = MURV_TRY(resolve_game_folder(*picked));
  const std::string game_path = display_path(game.path);
  // The store's update does the load-change-save, so only gamePath changes in the record.
  MURV_TRY(settings.update([&](Settings& record) {
    record.gamePath = game_path;
    return true;
  }));
  return refresh_status(app, RefreshLimits{}, stop);
}

}  // namespace murv::shell
