#pragma once

#include <filesystem>

#include "base/result.h"

namespace murv::platform {

// The canonical form of an existing path, with every link resolved: the verbatim \\?\ form on
// Windows, the realpath here. Fails with the platform's description when the path cannot be
// resolved (for example when it does not exist).
[[nodiscard]] Result<std::filesystem::path> final_path(const std::filesystem::path& path);

}  // namespace murv::platform
