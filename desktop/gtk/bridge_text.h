#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace murv::desktop::gtk {

// Event names that a page may listen to: ASCII letters, digits, "-", "/", ":" and "_".
[[nodiscard]] bool is_event_name(std::string_view name);

// The scripts through which the application answers the page's bridge. Every value travels as a
// JavaScript string holding JSON text that the bridge parses, so no text of the application's
// ever runs as code in the page. A script is valid UTF-8 whatever the texts it carries: each
// ill-formed sequence in them becomes U+FFFD.
// An answer names the call by the document that made it (the bridge's token for its page) and
// the call's number there.
[[nodiscard]] std::string settle_script(std::string_view document, std::uint64_t call,
                                        bool resolved, std::string_view json);
[[nodiscard]] std::string emit_script(std::string_view event, std::string_view json);

}  // namespace murv::desktop::gtk
