#include "shell/engine_services.h"

#include "engine/packages/mod_install.h"
#include "engine/self_update/executable_swap.h"
#include "engine/status/settings_store.h"

namespace murv::shell {

void manage_engine_services(desktop::Builder& builder) {
  builder.manage<SettingsStore>();
  builder.manage<ModInstaller>();
  builder.manage<AppUpdater>();
}

}  // namespace murv::shell
