#include "shell/update_commands.h"

#include <span>
#include <string>

#include "desktop/framework_texts.h"
#include "engine/game/game_folder.h"
#include "engine/game/game_probe.h"
#include "engine/packages/mod_install.h"
#include "engine/self_update/executable_swap.h"
#include "engine/self_update/update_offer.h"
#include "engine/site/fetch_latest.h"
#include "engine/status/settings_store.h"
#include "shell/engine_services.h"
#include "shell/main_window.h"
#include "shell/status_refresh.h"

namespace murv::shell {

CommandOutcome get_status(const desktop::CommandRequest& request, std::stop_token stop) {
  return refresh_status(request.app(), RefreshLimits{}, stop);
}

CommandOutcome install_update(const desktop::CommandRequest& request, std::stop_token stop) {
  const desktop::AppHandle app = request.app();
  if (is_game_running()) {
    return fail(std::string(GAME_RUNNING_TEXT));
  }
  SettingsStore& settings = engine_service<SettingsStore>(app);
  ModInstaller& installer = engine_service<ModInstaller>(app);
  const GameInfo game = MURV_TRY(find_game_folder(settings.load().gamePath));
  MURV_TRY(installer.install_mod(game, stop));
  return refresh_status(app, RefreshLimits{}, stop);
}

CommandOutcome install_app_update(const desktop::CommandRequest& request, std::stop_token stop) {
  const desktop::AppHandle app = request.app();
  AppUpdater& updater = engine_service<AppUpdater>(app);
  RequestResult<Latest> fetched = fetch_latest(LATEST_ENDPOINT.time_limit, stop);
  if (!fetched) {
    return fail(std::move(fetched.error().text));
  }
  const Latest& latest = *fetched;
  if (!latest.updater) {
    return fail(std::string(NO_UPDATER_TEXT));
  }
  if (!app_update_available(latest.updater, running_executable(app))) {
    return refresh_status(app, RefreshLimits{}, stop);
  }
  const std::string bytes = MURV_TRY(download_app_update(*latest.updater, stop));
  // An application that is ending leaves its executable as it is.
  if (stop.stop_requested()) {
    return fail(std::string(desktop::APP_ENDED_TEXT));
  }
  // A hidden window stays hidden in the new process, which then starts as it does at login.
  const bool restart_hidden = !is_main_window_visible(app);
  const std::span<const unsigned char> executable(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // The new process takes over; this one still answers the call if it lives long enough. A
  // swap that an overlapping refresh had made was followed by its own exit request; one that
  // another copy of the application had made leaves this process as it is.
  if (MURV_TRY(updater.apply_app_update(executable, restart_hidden, stop)) ==
      SwapOutcome::Started) {
    app.exit(0);
  }
  return refresh_status(app, RefreshLimits{}, stop);
}

}  // namespace murv::shell
