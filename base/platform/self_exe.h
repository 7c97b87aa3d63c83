#pragma once

#include <filesystem>

#include "base/result.h"

namespace murv::platform {

// The full path of the running executable, or the platform's description of why it is not known.
[[nodiscard]] Result<std::filesystem::path> current_exe_path();

}  // namespace murv::platform
