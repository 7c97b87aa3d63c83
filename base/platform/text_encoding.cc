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

}  // namespace murv
