#include "base/platform/text_encoding.h"

namespace murv {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of the maximal subpart of an ill-formed sequence (at least one byte), so that each
// subpart becomes one U+FFFD, as the Unicode standard recommends.
std::size_t ill_formed_length(std::string_view bytes) {
  const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0xC2 || b0 > 0xF4) {
    return 1;
  }
  const std::size_t expected = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  std::size_t n = 1;
  while (n < expected && n < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[n]);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (n == 1 && b0 == 0xE0)
      low = 0xA0;
    if (n == 1 && b0 == 0xED)
      high = 0x9F;
    if (n == 1 && b0 == 0xF0)
      low = 0x90;
    if (n == 1 && b0 == 0xF4)
      high = 0x8F;
    if (b < low || b > high) {
      break;
    }
    ++n;
  }
  return n;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0)
      low = 0xA0;
    if (b0 == 0xED)
      high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0)
      low = 0x90;
    if (b0 == 0xF4)
      high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() < 2 || byte(1) < low || byte(1) > high) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (i >= bytes.size() || byte(i) < 0x80 || byte(i) > 0xBF) {
      return 0;
    }
  }
  return length;
}

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = lower(c);
  }
  return out;
}

bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length == 0) {
      return false;
    }
    bytes.remove_prefix(length);
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const std::size_t length = utf8_sequence_length(bytes);
    if (length != 0) {
      out.append(bytes.substr(0, length));
      bytes.remove_prefix(length);
    } else {
      out.append("\xEF\xBF\xBD");
      bytes.remove_prefix(ill_formed_length(bytes));
    }
  }
  return out;
}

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

}  // namespace murv
