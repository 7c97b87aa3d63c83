/*
 * Registers the engine's single-instance services in the builder's typed state, and builds the
 * running-executable view from two of them.
 */
#include "shell/engine_services.h"

#include "base/file_digests.h"
#include "engine/packages/mod_install.h"
#include "engine/self_update/executable_swap.h"
#include "engine/status/settings_store.h"

namespace murv::shell {

RunningExecutable running_executable(const desktop::AppHandle& app) {
  // Both services must be registered, or engine_service ends the process.
  return {engine_service<AppUpdater>(app).executable(), engine_service<FileDigests>(app)};
}

void manage_engine_services(desktop::Builder& builder) {
  builder.manage<SettingsStore>();
  builder.manage<ModInstaller>();
  builder.manage<AppUpdater>();
  builder.manage<FileDigests>();
}

}  // namespace murv::shell
