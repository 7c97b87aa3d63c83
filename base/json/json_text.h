#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Writing JSON text by hand, for the files and payloads whose exact bytes matter.
namespace murv::json {

// Appends `text` as a JSON string: the quotation mark and the reverse solidus escaped, the
// control characters U+0008, U+0009, U+000A, U+000C and U+000D as \b, \t, \n, \f and \r, every
// other character below U+0020 as \u00 and two lower-case hex digits; all else, "/" and non-ASCII
// included, as its UTF-8 bytes. Each ill-formed UTF-8 sequence is written as U+FFFD, so that the
// JSON text is always valid UTF-8.
void append_string(std::string& out, std::string_view text);

// Appends an unsigned number in decimal, in full.
void append_unsigned(std::string& out, std::uint64_t value);

}  // namespace murv::json
