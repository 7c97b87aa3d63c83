#include "shell/setting_commands.h"

#include "desktop/launch_at_login.h"
#include "engine/status/settings_store.h"
#include "shell/engine_services.h"
#include "shell/status_refresh.h"
#include "shell/tray_icon.h"

namespace murv::shell {
namespace {

// Saves the keys that `change` sets onto the record as it is in the file at that moment, under
// the store's lock, so that a write made since this command read the settings (the refresh's
// lastNotified, for one) is kept; then the refresh.
CommandOutcome save_and_refresh(const desktop::AppHandle& app, std::stop_token stop,
                                const std::function<void(Settings&)>& change) {
  SettingsStore& settings = engine_service<SettingsStore>(app);
  MURV_TRY(settings.update([&](Settings& record) {
    change(record);
    return true;
  }));
  return refresh_status(app, RefreshLimits{}, stop);
}

// The three choices that touch nothing but their own key.
CommandOutcome set_flag(const desktop::CommandRequest& request, std::stop_token stop,
                        bool Settings::*key) {
  const bool enabled = MURV_TRY(desktop::flag_argument(request, ENABLED_ARGUMENT));
  return save_and_refresh(request.app(), stop, [&](Settings& record) { record.*key = enabled; });
}

}  // namespace

CommandOutcome set_autostart(const desktop::CommandRequest& request, std::stop_token stop) {
  const bool enabled = MURV_TRY(desktop::flag_argument(request, ENABLED_ARGUMENT));
  const desktop::AppHandle app = request.app();
  const desktop::LaunchAtLogin launch_at_login(app);
  MURV_TRY(enabled ? launch_at_login.enable() : launch_at_login.disable());
  SettingsStore& settings = engine_service<SettingsStore>(app);
  if (enabled) {
    MURV_TRY(ensure_tray_icon(app));
  } else if (!settings.load().startInTray) {
    remove_tray_icon(app);
  }
  return save_and_refresh(app, stop, [&](Settings& record) {
    record.autostart = enabled;
    if (enabled) {
      record.startInTray = true;
    }
  });
}

CommandOutcome set_start_in_tray(const desktop::CommandRequest& request, std::stop_token stop) {
  const bool enabled = MURV_TRY(desktop::flag_argument(request, ENABLED_ARGUMENT));
  const desktop::AppHandle app = request.app();
  SettingsStore& settings = engine_service<SettingsStore>(app);
  if (enabled || settings.load().autostart) {
    MURV_TRY(ensure_tray_icon(app));
  } else {
    remove_tray_icon(app);
  }
  return save_and_refresh(app, stop, [&](Settings& record) { record.startInTray = enabled; });
}

CommandOutcome set_auto_update(const desktop::CommandRequest& request, std::stop_token stop) {
  return set_flag(request, stop, &Settings::autoUpdate);
}

CommandOutcome set_sound_enabled(const desktop::CommandRequest& request, std::stop_token stop) {
  return set_flag(request, stop, &Settings::soundEnabled);
}

CommandOutcome set_stream_alerts(const desktop::CommandRequest& request, std::stop_token stop) {
  return set_flag(request, stop, &Settings::streamAlerts);
}

}  // namespace murv::shell
