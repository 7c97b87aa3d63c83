#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The byte-level text rules below every other: UTF-8 well-formedness, its lossy reading and ASCII
// case folding. They sit in the platform layer because it needs them where the operating system
// hands text over (environment values, paths, process names); base/text.h builds on them. Case
// folding touches only the ASCII letters A to Z: Cyrillic and every other letter compare as they
// are.
namespace murv {

[[nodiscard]] std::string ascii_lower(std::string_view text);
[[nodiscard]] bool ascii_iequals(std::string_view a, std::string_view b);

// Length of the well-formed UTF-8 sequence at the start of `bytes` (which must not be empty), or 0
// when it is ill-formed.
[[nodiscard]] std::size_t utf8_sequence_length(std::string_view bytes);

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// The bytes as UTF-8 text, each ill-formed sequence replaced by U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

// Removes Unicode white space (the White_Space property) at both ends of UTF-8 text.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);

}  // namespace murv
