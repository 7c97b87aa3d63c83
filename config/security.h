#pragma once

#include <string_view>

namespace murv::config {

// The content security policy of the page. It has no script directive: the framework adds one
// with the page's origin, the page script's hash and whatever its own injected scripts need.
// Without connect, frame or object directives every other request falls back to the page's own
// origin, so the page can reach nothing but its own files and goes through the commands instead.
inline constexpr std::string_view CONTENT_SECURITY_POLICY =
    "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
    "img-src 'self' data:; media-src 'self'";

}  // namespace murv::config
