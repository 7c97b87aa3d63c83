#pragma once

#include <filesystem>
#include <optional>

namespace murv {

// The folder that an environment variable such as ProgramData names: none when the variable is
// unset, not valid Unicode or empty (an empty value would name the working folder), or when it
// names a drive that does not exist. A value "X:\..." goes through the drive table; any other
// value is a native path.
[[nodiscard]] std::optional<std::filesystem::path> env_folder(const char* name);

}  // namespace murv
