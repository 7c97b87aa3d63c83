#include "engine/game/version_text.h"

#include "base/text.h"

namespace murv {
namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the run of digits and inner dots that starts with the digit at `start`, and the
// number of dots in it. A dot belongs to the run only when a digit follows it; the character
// before it is always a digit of the run.
struct DottedRun {
  std::size_t length;
  std::size_t dots;
};

DottedRun dotted_run_at(std::string_view text, std::size_t start) {
  std::size_t end = start;
  std::size_t dots = 0;
  while (end < text.size()) {
    if (is_digit(text[end])) {
      ++end;
    } else if (text[end] == '.' && end + 1 < text.size() && is_digit(text[end + 1])) {
      ++dots;
      ++end;
    } else {
      break;
    }
  }
  return {end - start, dots};
}

}  // namespace

std::optional<std::string> first_dotted_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    const DottedRun run = dotted_run_at(text, i);
    if (run.dots == 2 || run.dots == 3) {
      return std::string(text.substr(i, run.length));
    }
    i += run.length;
  }
  return std::nullopt;
}

std::optional<std::string> version_in_text(std::string_view text) {
  // ASCII lower-casing keeps every byte where it is, so positions in the copy are positions in
  // the text.
  const std::size_t marker = ascii_lower(text).find("v.");
  if (marker != std::string::npos) {
    if (auto number = first_dotted_number(text.substr(marker + 2))) {
      return number;
    }
  }
  return first_dotted_number(text);
}

std::optional<std::string> xml_tag_text(std::string_view text, std::string_view tag) {
  const std::string lowered = ascii_lower(text);
  const std::string name = ascii_lower(tag);
  const std::string opening = "<" + name + ">";
  const std::string closing = "</" + name + ">";
  const std::size_t open_at = lowered.find(opening);
  if (open_at == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t content_at = open_at + opening.size();
  const std::size_t close_at = lowered.find(closing, content_at);
  if (close_at == std::string::npos) {
    return std::nullopt;
  }
  return std::string(trim_unicode(text.substr(content_at, close_at - content_at)));
}

std::optional<std::string> version_from_xml(std::string_view xml) {
  if (const auto element = xml_tag_text(xml, "version")) {
    if (auto number = version_in_text(*element)) {
      return number;
    }
  }
  return version_in_text(xml);
}

}  // namespace murv
