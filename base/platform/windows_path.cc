/*
 * Pure string functions for Windows path texts, which call nothing of the system and so run on any
 * platform. parse_drive_path walks the text after "X:" one separator-delimited piece at a time,
 * and windows_display_text strips the verbatim prefix and then relies on with_backslashes.
 */
#include "base/platform/windows_path.h"

namespace murv {
namespace {

bool is_ascii_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

std::optional<DrivePathText> parse_drive_path(std::string_view text) {
  if (text.size() < 2 || !is_ascii_letter(text[0]) || text[1] != ':') {
    return std::nullopt;
  }
  DrivePathText parsed{text[0], {}};
  std::string_view rest = text.substr(2);
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !is_separator(rest[end])) {
      ++end;
    }
    if (end > 0) {
      parsed.components.emplace_back(rest.substr(0, end));
    }
    // Also skips the separator unless the piece ran to the end: "C:\a//b" yields the pieces "",
    // "a", "", "b", and only "a" and "b" are kept.
    rest.remove_prefix(end == rest.size() ? end : end + 1);
  }
  return parsed;
}

std::string with_backslashes(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '/') {
      c = '\\';
    }
  }
  return out;
}

std::string windows_display_text(std::string_view path_text) {
  constexpr std::string_view verbatim = R"(\\?\)";
  if (path_text.starts_with(verbatim)) {
    path_text.remove_prefix(verbatim.size());
  }
  return with_backslashes(path_text);
}

}  // namespace murv
