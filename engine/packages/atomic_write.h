#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <system_error>

#include "base/result.h"

// The one way in which the system writes a file that the game reads.
namespace murv {

// Writes `bytes` to `target` through a temporary file of the writer's own beside it
// (replace_file), flushed to the disk and renamed over the target in one step, so that the game
// never sees a partial package, a failed write never leaves it without the old one nor leaves a
// temporary file behind, and two installations at once never write into one file. Creates the
// target's folder when it is missing. Failures: "Немає папки для файла.", "Погане імʼя файла.",
// or write_error_text.
[[nodiscard]] Result<void> write_file_atomic(const std::filesystem::path& target,
                                             std::span<const unsigned char> bytes);

// The user's text for a failed write: a file held by the game or refused by the system asks the
// user to close the game; any other error is reported with its own description.
[[nodiscard]] std::string write_error_text(const std::error_code& error);

// Nothing on success; write_error_text of the error on failure.
[[nodiscard]] Result<void> map_write_error(const std::error_code& error);

}  // namespace murv
