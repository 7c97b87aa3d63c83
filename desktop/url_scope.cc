/*
 * Decides whether a page may open an address. The address and each allow or deny pattern are
 * brought to one normal form by normal_url and compared with glob_matches. A deny match wins over
 * any allow match.
 */
#include "desktop/url_scope.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace murv::desktop {
namespace {

bool is_scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '-' || c == '.';
}

std::string_view default_port(std::string_view scheme) {
  if (scheme == "https" || scheme == "wss") {
    return "443";
  }
  if (scheme == "http" || scheme == "ws") {
    return "80";
  }
  return {};
}

}  // namespace

std::optional<std::string> normal_url(std::string_view url) {
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces, control bytes, DEL and backslashes refuse the whole address.
    if (byte <= 0x20 || byte == 0x7f || c == '\\') {
      return std::nullopt;
    }
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char) ||
      url.substr(colon + 1, 2) != "//") {
    return std::nullopt;
  }
  const std::string scheme = ascii_lower(url.substr(0, colon));
  std::string_view rest = url.substr(colon + 3);
  const std::size_t authority_end = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, authority_end);
  rest = authority_end == std::string_view::npos ? std::string_view() : rest.substr(authority_end);
  // Addresses with user information or percent escapes in the authority are refused rather than
  // interpreted.
  if (authority.find('@') != std::string_view::npos ||
      authority.find('%') != std::string_view::npos) {
    return std::nullopt;
  }
  std::string_view host = authority;
  std::string_view port;
  // A colon counts as a port separator only when no ']' follows it, so "[::1]" keeps its colons
  // while "[::1]:8080" splits off 8080. An empty port, as in "a.com:", is dropped.
  if (const std::size_t port_colon = authority.rfind(':');
      port_colon != std::string_view::npos &&
      authority.find(']', port_colon) == std::string_view::npos) {
    host = authority.substr(0, port_colon);
    port = authority.substr(port_colon + 1);
    if (!std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
  }
  if (host.empty()) {
    return std::nullopt;
  }
  std::string text = scheme + "://" + ascii_lower(host);
  if (!port.empty() && port != default_port(scheme)) {
    text += ":" + std::string(port);
  }
  if (rest.empty() || rest.front() != '/') {
    text += "/";
  }
  text += rest;
  return text;
}

bool glob_matches(std::string_view pattern, std::string_view text) {
  // The classic two-pointer match with backtracking to the last "*".
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a '*', that star takes one more text character and matching restarts
      // after it.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool url_allowed(std::string_view url, std::span<const std::string> allow,
                 std::span<const std::string> deny) {
  const std::optional<std::string> address = normal_url(url);
  if (!address) {
    return false;
  }
  const auto matches = [&](const std::string& pattern) {
    // A pattern that is not a valid address, such as one with a "*" port, is matched as written.
    const std::optional<std::string> normal = normal_url(pattern);
    return glob_matches(normal.value_or(pattern), *address);
  };
  // An empty allow list admits nothing.
  return std::none_of(deny.begin(), deny.end(), matches) &&
         std::any_of(allow.begin(), allow.end(), matches);
}

}  // namespace murv::desktop
