/*
 * Runs each load-change-save of the settings under one mutex; a declined change skips the save and
 * returns the loaded record.
 */
#include "engine/status/settings_store.h"

namespace murv {

Result<Settings> SettingsStore::update(const std::function<bool(Settings&)>& change) {
  const std::lock_guard lock(mutex_);
  Settings settings = load_settings();
  if (!change(settings)) {
    return settings;
  }
  MURV_TRY(save_settings(settings));
  return settings;
}

}  // namespace murv
