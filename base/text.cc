#include "base/text.h"

namespace murv {

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";
constexpr std::string_view ELLIPSIS = "\xE2\x80\xA6";
// The C0 controls that neither a C string nor markup can carry as text: all but tab, line feed
// and carriage return.
bool is_unshowable_control(char c) {
  return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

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

std::string display_text(std::string_view bytes) {
  const std::string valid = utf8_lossy(bytes);
  std::string out;
  out.reserve(valid.size());
  for (const char c : valid) {
    if (is_unshowable_control(c)) {
      out.append(REPLACEMENT);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string bounded_display_text(std::string_view bytes, std::size_t max_bytes) {
  // Each byte gives at least one byte of display text, so nothing past the bound and one
  // character more can reach the result: a megabyte from the site is not made over whole.
  const std::size_t read = max_bytes < bytes.size() ? max_bytes + 4 : bytes.size();
  std::string text = display_text(bytes.substr(0, read));
  if (text.size() <= max_bytes) {
    return text;
  }
  // A bound too small for the ellipsis keeps what fits of the text, unmarked.
  const bool marked = max_bytes >= ELLIPSIS.size();
  std::size_t cut = marked ? max_bytes - ELLIPSIS.size() : max_bytes;
  // Back to the first byte of the character that would be split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
    --cut;
  }
  text.resize(cut);
  if (marked) {
    text.append(ELLIPSIS);
  }
  return text;
}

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
