#pragma once

#include <filesystem>
#include <optional>

#include <gio/gio.h>

#include "base/result.h"

namespace murv::desktop::gtk {

// The folder that a file chooser gave: its local path; none for no entry; a failure when the
// entry is not a local path (a network location, for example).
[[nodiscard]] Result<std::optional<std::filesystem::path>> local_folder_of(GFile* file);

}  // namespace murv::desktop::gtk
