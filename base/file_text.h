#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace murv {

// The whole content of a file, or none when it cannot be opened or read.
[[nodiscard]] std::optional<std::string> read_file_bytes(const std::filesystem::path& path);

// The whole content of a file as UTF-8 text; none when it cannot be read or is not valid UTF-8.
[[nodiscard]] std::optional<std::string> read_utf8_file(const std::filesystem::path& path);

}  // namespace murv
