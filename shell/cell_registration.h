#pragma once

#include <optional>
#include <string>

#include "desktop/application.h"

namespace murv::shell {

// Registers the four application-wide cells in the framework's typed state, in the order
// TrayCell (empty), NotifyGate (seeded with the settings' lastNotified), HealthGate (false),
// StreamCell (empty). Any code that holds the application handle then finds each by its type.
void manage_cells(desktop::Builder& builder, std::optional<std::string> last_notified);

}  // namespace murv::shell
