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

namespace {

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// A path's own text as UTF-8: byte names (here) are checked as they are; UTF-16 names (Windows)
// are converted, a surrogate without its partner counting as ill-formed.
[[maybe_unused]] std::optional<std::string> native_utf8(const std::string& native, bool lossy) {
  if (lossy) {
    return utf8_lossy(native);
  }
  return is_valid_utf8(native) ? std::optional<std::string>(native) : std::nullopt;
}

[[maybe_unused]] std::optional<std::string> native_utf8(const std::wstring& native, bool lossy) {
  std::string out;
  out.reserve(native.size());
  for (std::size_t i = 0; i < native.size(); ++i) {
    const char32_t unit = static_cast<char16_t>(native[i]);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < native.size() && native[i + 1] >= 0xDC00 && native[i + 1] <= 0xDFFF) {
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (native[++i] - 0xDC00));
    } else if (high || low) {
      if (!lossy) {
        return std::nullopt;
      }
      append_utf8(out, 0xFFFD);
    } else {
      append_utf8(out, unit);
    }
  }
  return out;
}

}  // namespace

std::string path_text(const std::filesystem::path& path) {
  return *native_utf8(path.native(), true);
}

std::optional<std::string> file_name_text(const std::filesystem::path& path) {
  const std::filesystem::path name = path.filename();
  if (name.empty()) {
    return std::nullopt;
  }
  return native_utf8(name.native(), false);
}

}  // namespace murv
