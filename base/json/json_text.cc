/*
 * Writes JSON strings and unsigned numbers into a caller's text by hand. append_string first makes
 * sure the text is well-formed UTF-8, replacing it with its lossy form only when it is not, and
 * then hands it to the private helper, which escapes byte by byte. Every byte the helper escapes
 * is ASCII, so the bytes of multi-byte UTF-8 sequences pass through unchanged.
 */
#include "base/json/json_text.h"

#include <charconv>

#include "base/platform/text_encoding.h"

namespace murv::json {
namespace {

void append_valid_string(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  for (const char c : text) {
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out.append("\\u00");
          out.push_back(HEX[(c >> 4) & 0x0F]);
          out.push_back(HEX[c & 0x0F]);
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void append_string(std::string& out, std::string_view text) {
  // A peer's JSON reader refuses the whole text, and WebKit drops a whole script, for one
  // ill-formed byte: such bytes go out as U+FFFD.
  if (is_valid_utf8(text)) {
    append_valid_string(out, text);
  } else {
    append_valid_string(out, utf8_lossy(text));
  }
}

void append_unsigned(std::string& out, std::uint64_t value) {
  // Twenty characters hold the longest value, 18446744073709551615.
  char buffer[20];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, end);
}

}  // namespace murv::json
