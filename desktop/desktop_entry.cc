#include "desktop/desktop_entry.h"

namespace murv::desktop {
namespace {

// The characters for which the desktop entry format asks an argument to be quoted.
constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";

// One word of an Exec value. Inside double quotes a backslash escapes '"', '`', '$' and '\';
// a literal '%' is written "%%" everywhere, since '%' starts a field code.
std::string exec_word(std::string_view word, bool always_quote) {
  const bool quote =
      always_quote || word.empty() || word.find_first_of(RESERVED) != std::string_view::npos;
  std::string out;
  if (quote) {
    out += '"';
  }
  for (const char c : word) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
    }
    out += c;
    if (c == '%') {
      out += '%';
    }
  }
  if (quote) {
    out += '"';
  }
  return out;
}

// A string value of the entry file: backslashes and control characters escaped.
std::string entry_string(std::string_view value) {
  std::string out;
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

std::string desktop_entry_exec(const std::filesystem::path& program,
                               std::span<const std::string> arguments) {
  // The program is always quoted, so that the entry reads the same whatever its path holds.
  std::string exec = exec_word(program.native(), true);
  for (const std::string& argument : arguments) {
    exec += ' ';
    exec += exec_word(argument, false);
  }
  return entry_string(exec);
}

std::string autostart_entry_text(std::string_view name, std::string_view exec) {
  std::string text = "[Desktop Entry]\nType=Application\nName=";
  text += entry_string(name);
  text += "\nExec=";
  text += exec;
  text += "\nX-GNOME-Autostart-enabled=true\n";
  return text;
}

}  // namespace murv::desktop
