#pragma once

// Launch at login on Windows: the per-user start-up entry in the registry of the current user. A
// text value under Software\Microsoft\Windows\CurrentVersion\Run starts the program at login; a
// 12-byte binary value of the same name under ...\Explorer\StartupApproved\Run marks the entry as
// enabled in the system's list of start-up programs.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace murv::platform::windows {

// The Run value's data: the program's path (quoted when it holds a blank, so that the system
// cannot take a shorter path for the program), then each argument after one blank.
[[nodiscard]] std::string launch_command(const std::filesystem::path& program,
                                         std::span<const std::string> arguments);

// Writes the Run value `name` with launch_command(program, arguments); then, when the
// StartupApproved key exists, the enabled mark (first byte 2, eleven bytes 0) under the same
// name. Failure: the system's description of the registry error.
[[nodiscard]] Result<void> enable_launch_at_login(std::string_view name,
                                                  const std::filesystem::path& program,
                                                  std::span<const std::string> arguments);

// Deletes the Run value `name`; a value that is not there is no failure.
[[nodiscard]] Result<void> disable_launch_at_login(std::string_view name);

// Whether the Run value `name` exists.
[[nodiscard]] Result<bool> is_launch_at_login_enabled(std::string_view name);

}  // namespace murv::platform::windows
