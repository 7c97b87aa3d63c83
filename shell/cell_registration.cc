/*
 * Puts the shell's four shared cells into the builder's typed state; only NotifyGate is seeded,
 * and the others start from their constructors' defaults.
 */
#include "shell/cell_registration.h"

#include <utility>

#include "shell/managed_state.h"
#include "shell/tray_icon.h"

namespace murv::shell {

void manage_cells(desktop::Builder& builder, std::optional<std::string> last_notified) {
  builder.manage<TrayCell>();
  builder.manage<NotifyGate>(std::move(last_notified));
  builder.manage<HealthGate>();
  builder.manage<StreamCell>();
}

}  // namespace murv::shell
