#pragma once

#include <cstddef>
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

// Text from outside made fit to be shown and handed to a peer: each ill-formed UTF-8 sequence,
// NUL and every other C0 control character but tab, line feed and carriage return become U+FFFD.
// What remains is valid UTF-8 that no C string ends early and that markup accepts.
[[nodiscard]] std::string display_text(std::string_view bytes);

// display_text of the bytes, at most `max_bytes` long: a longer text is cut at a character
// boundary and ends in "…", the ellipsis counted. A bound with no room for the ellipsis keeps
// only what fits, without it.
[[nodiscard]] std::string bounded_display_text(std::string_view bytes, std::size_t max_bytes);

}  // namespace murv
