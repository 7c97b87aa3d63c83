#include "base/text.h"

namespace murv {
namespace {

// Decodes one code point of well-formed UTF-8 of the given length.
char32_t decode(std::string_view s, std::size_t length) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
  };
  switch (length) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

std::string_view trim_unicode(std::string_view text) {
  // Leading side: decode forward.
  while (!text.empty()) {
    const std::size_t length = utf8_sequence_length(text);
    if (length == 0 || !is_white_space(decode(text, length))) {
      break;
    }
    text.remove_prefix(length);
  }
  // Trailing side: step back over continuation bytes to the start of the last code point.
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
           text.size() - start < 4) {
      --start;
    }
    const std::string_view last = text.substr(start);
    const std::size_t length = utf8_sequence_length(last);
    if (length != last.size() || !is_white_space(decode(last, length))) {
      break;
    }
    text.remove_suffix(length);
  }
  return text;
}

std::string path_text(const std::filesystem::path& path) {
  return utf8_lossy(path.native());
}

std::optional<std::string> file_name_text(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  if (name.empty() || !is_valid_utf8(name.native())) {
    return std::nullopt;
  }
  return name.native();
}

}  // namespace murv
