#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reading a version number out of the small XML files that carry one (the game's version.xml, a
// package's meta.xml). The files are not parsed as XML: a version number is a run of ASCII digits
// with exactly two or three inner dots, each dot between two digits, such as 1.22.0 or 1.22.0.1.
// Every function here is pure and never fails; "none" means nothing was found.
namespace murv {

// The version number inside the first <version> element when it holds one; otherwise the version
// number found in the whole text.
[[nodiscard]] std::optional<std::string> version_from_xml(std::string_view xml);

// The text between the first <tag> and the first </tag> after it, trimmed of Unicode white space.
// Tags are matched without regard to ASCII case; attributes, comments and nesting are ignored.
[[nodiscard]] std::optional<std::string> xml_tag_text(std::string_view text, std::string_view tag);

// The first version number after the first "v." (ASCII case ignored) when there is one there;
// otherwise the first version number in the whole text.
[[nodiscard]] std::optional<std::string> version_in_text(std::string_view text);

// The first run of digits and inner dots that holds exactly two or three dots.
[[nodiscard]] std::optional<std::string> first_dotted_number(std::string_view text);

}  // namespace murv
