#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace murv::desktop {

// The value of a desktop entry's Exec key that starts `program` with `arguments`: each word
// quoted as the desktop entry format requires (a blank, a quote, a backslash, "$" or "%"
// still gives back the same word), then escaped as a string value of the entry file.
[[nodiscard]] std::string desktop_entry_exec(const std::filesystem::path& program,
                                             std::span<const std::string> arguments);

// The whole text of an autostart entry named `name` whose Exec value is `exec`.
[[nodiscard]] std::string autostart_entry_text(std::string_view name, std::string_view exec);

}  // namespace murv::desktop
