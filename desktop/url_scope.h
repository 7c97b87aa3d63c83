#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace murv::desktop {

// The normal form of an absolute address, the way the opener's patterns are matched against it:
// the scheme and host in lower case, the scheme's default port left out, "/" for an empty path,
// the rest as given. None for an address that is not absolute, has user information, or holds a
// backslash, a blank or a control character anywhere (forms that browsers read in other ways).
[[nodiscard]] std::optional<std::string> normal_url(std::string_view url);

// Whether `text` matches `pattern`, in which each "*" stands for any run of characters.
[[nodiscard]] bool glob_matches(std::string_view pattern, std::string_view text);

// The URL opener's address rule: an address may be opened when its normal form matches one of
// the `allow` patterns (themselves taken in normal form) and none of the `deny` patterns.
[[nodiscard]] bool url_allowed(std::string_view url, std::span<const std::string> allow,
                               std::span<const std::string> deny);

}  // namespace murv::desktop
