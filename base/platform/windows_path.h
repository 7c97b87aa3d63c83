#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Text rules of Windows paths. They are pure text functions, so that the Windows forms that the
// game's launchers write can be read, and the Windows display form checked, on every platform.
namespace murv {

// A path text of the form "X:\a\b": its drive letter and its components. Runs of "\" and "/"
// count as one separator, as Windows reads them, and empty components are dropped.
struct DrivePathText {
  char letter;  // as written, either case
  std::vector<std::string> components;
};

// The drive letter and components of a text that begins with an ASCII letter and ":"; none for
// any other text.
[[nodiscard]] std::optional<DrivePathText> parse_drive_path(std::string_view text);

// The text with every "/" turned into "\", the separator that Windows itself writes.
[[nodiscard]] std::string with_backslashes(std::string_view text);

// The text under which Windows shows a path: the verbatim prefix \\?\ removed, then every "/"
// turned into "\".
[[nodiscard]] std::string windows_display_text(std::string_view path_text);

}  // namespace murv
