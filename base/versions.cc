/*
 * Reads dotted version texts part by part and compares them. parse_version_list splits at each
 * full stop, hands each piece to parse_part and stops at max_count, while compare_versions parses
 * both texts whole and pads the shorter with zeros.
 */
#include "base/versions.h"

#include <limits>

namespace murv {
namespace {

// One part: an optional single "+", then one or more ASCII digits, at most 4294967295; any other
// form reads as 0.
std::uint32_t parse_part(std::string_view piece) {
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
  }
  if (piece.empty()) {
    return 0;
  }
  // Held in 64 bits so that the check below sees a value past the 32-bit limit before it could
  // wrap: "4294967296" reaches 4294967296 and reads as 0.
  std::uint64_t value = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') {
      return 0;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) {
      return 0;
    }
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::vector<std::uint32_t> parse_version_list(std::string_view text, std::size_t max_count) {
  std::vector<std::uint32_t> parts;
  while (parts.size() < max_count) {
    const std::size_t dot = text.find('.');
    parts.push_back(parse_part(text.substr(0, dot)));
    // Tested after the push so that a text without a full stop, or one ending in a full stop,
    // still gives its last part: "1." gives 1, 0.
    if (dot == std::string_view::npos) {
      break;
    }
    text.remove_prefix(dot + 1);
  }
  return parts;
}

std::vector<std::uint32_t> parse_version_parts(std::string_view text) {
  return parse_version_list(text, std::numeric_limits<std::size_t>::max());
}

int compare_versions(std::string_view a, std::string_view b) {
  const std::vector<std::uint32_t> left = parse_version_parts(a);
  const std::vector<std::uint32_t> right = parse_version_parts(b);
  const std::size_t length = left.size() > right.size() ? left.size() : right.size();
  for (std::size_t i = 0; i < length; ++i) {
    const std::uint32_t l = i < left.size() ? left[i] : 0;
    const std::uint32_t r = i < right.size() ? right[i] : 0;
    if (l != r) {
      return l < r ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace murv
