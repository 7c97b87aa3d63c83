#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Small text rules shared by the whole engine. Case folding touches only the ASCII letters A to Z:
// Cyrillic and every other letter compare as they are.
namespace murv {

[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] bool ascii_iequals(std::string_view a, std::string_view b);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// The bytes as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

// Removes Unicode white space (the White_Space property) at both ends of UTF-8 text.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);

// A path as UTF-8 text, parts that are not valid UTF-8 replaced by U+FFFD.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);
// The path's last component as text, or none when it has none or it is not valid UTF-8.
[[nodiscard]] std::optional<std::string> file_name_text(const std::filesystem::path& path);

}  // namespace murv
