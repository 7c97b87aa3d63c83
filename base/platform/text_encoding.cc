#include "base/platform/text_encoding.h"

namespace murv {
namespace {

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// How many of the bytes that the lead byte at the start of `bytes` asks for are there and in
// range (the lead counted), against how many it asks for: 0 for a byte that starts no sequence.
// The second byte's range depends on the lead; it keeps out overlong forms, surrogates and code
// points past U+10FFFF.
struct SequenceRun {
  std::size_t expected = 0;
  std::size_t matched = 1;
};

SequenceRun sequence_run(std::string_view bytes) {
  const unsigned char b0 = static_cast<unsigned char>(bytes[0]);
  if (b0 < 0xC2 || b0 > 0xF4) {
    return {};
  }
  SequenceRun run{b0 >= 0xF0 ? 4U : b0 >= 0xE0 ? 3U : 2U};
  const unsigned char low = b0 == 0xE0 ? 0xA0 : b0 == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = b0 == 0xED ? 0x9F : b0 == 0xF4 ? 0x8F : 0xBF;
  while (run.matched < run.expected && run.matched < bytes.size()) {
    const unsigned char b = static_cast<unsigned char>(bytes[run.matched]);
    const bool second = run.matched == 1;
    if (b < (second ? low : 0x80) || b > (second ? high : 0xBF)) {
      break;
    }
    ++run.matched;
  }
  return run;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes) {
  if (static_cast<unsigned char>(bytes[0]) < 0x80) {
    return 1;
  }
  const SequenceRun run = sequence_run(bytes);
  return run.expected != 0 && run.matched == run.expected ? run.expected : 0;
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
      // Each maximal ill-formed subpart becomes one U+FFFD, as the Unicode standard recommends.
      bytes.remove_prefix(sequence_run(bytes).matched);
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
