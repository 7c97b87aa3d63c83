#include "shell/auto_update.h"

#include <span>
#include <utility>

#include "base/text.h"
#include "engine/game/game_folder.h"
#include "engine/packages/mod_install.h"
#include "engine/self_update/executable_swap.h"
#include "engine/self_update/update_offer.h"
#include "engine/site/fetch_latest.h"
#include "shell/engine_services.h"
#include "shell/main_window.h"
#include "shell/toasts.h"

namespace murv::shell {

std::string mod_updated_text(std::string_view version) {
  return "Мод оновлено до " + isolated(version);
}

std::string app_updating_toast_text(const std::optional<std::string>& version) {
  if (version) {
    const std::string_view trimmed = trim_unicode(*version);
    if (!trimmed.empty()) {
      return "Апка оновлюється до " + isolated(trimmed) + ", зачекайте кілька секунд";
    }
  }
  return app_updating_text();
}

void install_pending_mod(const desktop::AppHandle& app, StatusHost& host,
                         const RefreshLimits& limits, Status& status, std::stop_token stop) {
  if (status.state != "update" || status.gameRunning) {
    return;
  }
  Result<GameInfo> game = find_game_folder(host.settings_store().load().gamePath);
  if (!game) {
    status.error = std::move(game.error());
    return;
  }
  Result<ModInstallation> installed = engine_service<ModInstaller>(app).install_mod(*game, stop);
  if (!installed) {
    status.error = std::move(installed.error());
    return;
  }
  // Only files that this installation wrote are an update, and only a mod package of the
  // version aimed at makes the toast's words true.
  if (installed->outcome == ModInstallOutcome::Installed) {
    toast_if_hidden(app, mod_updated_text(installed->version), status.soundEnabled);
  }
  status = check_status(host, limits.check, stop);
}

std::optional<SwapOutcome> apply_pending_self_update(const desktop::AppHandle& app,
                                                     const RefreshLimits& limits, Status& status,
                                                     std::stop_token stop) {
  if (!status.needsAppUpdate) {
    return std::nullopt;
  }
  RequestResult<Latest> latest = fetch_latest(limits.latest, stop);
  if (!latest) {
    status.error = std::move(latest.error().text);
    return std::nullopt;
  }
  if (!latest->updater) {
    status.error = std::string(NO_UPDATER_TEXT);
    return std::nullopt;
  }
  const UpdaterInfo& updater = *latest->updater;
  if (!app_update_available(updater, running_executable(app))) {
    return std::nullopt;
  }
  Result<std::string> bytes = download_app_update(updater, limits.updater_download, stop);
  if (!bytes) {
    status.error = std::move(bytes.error());
    return std::nullopt;
  }
  // An application that is ending leaves its executable as it is.
  if (stop.stop_requested()) {
    return std::nullopt;
  }
  const bool restart_hidden = !is_main_window_visible(app);
  const std::span<const unsigned char> view(reinterpret_cast<const unsigned char*>(bytes->data()),
                                            bytes->size());
  Result<SwapOutcome> swapped =
      engine_service<AppUpdater>(app).apply_app_update(view, restart_hidden, stop);
  if (!swapped) {
    status.error = std::move(swapped.error());
    return std::nullopt;
  }
  // Another copy of the application has put this very build in place: this one has nothing to
  // hand over, and the file at its path no longer waits for an update.
  if (*swapped == SwapOutcome::AlreadyInPlace) {
    status.needsAppUpdate = false;
    return std::nullopt;
  }
  // Only the step whose swap started the new executable tells of it and asks to exit; a step
  // that comes later finds both done.
  if (*swapped == SwapOutcome::Started) {
    toast_if_hidden(app, app_updating_toast_text(updater.version), false, HAND_OVER_TOAST_BOUND);
    // The run loop ends once it acts on the request; this refresh still finishes its steps.
    app.exit(0);
  }
  return *swapped;
}

}  // namespace murv::shell
