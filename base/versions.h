#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Dotted version texts such as "0.3.0". A text is read as the parts between its full stops; each
// part is an unsigned 32-bit number, and a part that is not one counts as 0, so no version text is
// ever refused. None of these functions trims its input.
namespace murv {

// Every part of the text in order: "1..2" gives 1, 0, 2; the empty text gives the one part 0.
[[nodiscard]] std::vector<std::uint32_t> parse_version_parts(std::string_view text);

// The first parts of the text, at most `max_count` of them; the rest of the text is not read.
[[nodiscard]] std::vector<std::uint32_t> parse_version_list(std::string_view text,
                                                            std::size_t max_count);

// -1 when a is older than b, 0 when they are equal, 1 when a is newer. A missing part counts as
// 0, so "1.2" equals "1.2.0".
[[nodiscard]] int compare_versions(std::string_view a, std::string_view b);

}  // namespace murv
