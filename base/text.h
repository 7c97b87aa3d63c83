#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/platform/text_encoding.h"

// Small text rules shared by the whole system, on top of the byte-level rules of
// base/platform/text_encoding.h (ASCII case folding, UTF-8 validity and lossy reading).
namespace murv {

// A path as UTF-8 text, parts that are not valid UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);
// The path's last component as text, or none when it has none or it is not valid UTF-8.
[[nodiscard]] std::optional<std::string> file_name_text(const std::filesystem::path& path);

}  // namespace murv
