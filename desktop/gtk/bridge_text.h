#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace murv::desktop::gtk {

// Event names that a page may listen to: ASCII letters, digits, "-", "/", ":" and "_".
[[nodiscard]] bool is_event_name(std::string_view name);

// The messages through which the application answers the page's bridge. Each is JSON text that
// the page hands, as the one string argument `message`, to the same fixed function
// (`BRIDGE_RECEIVER`): the page's engine compiles that function once, and no text of the
// application's ever runs as code in the page. Every value inside travels as a JSON string that
// holds its own JSON text, which the bridge parses on its own, so that an answer whose text is
// not JSON still settles its call (rejected). Messages are valid UTF-8 whatever the texts they
// carry: each ill-formed sequence becomes U+FFFD.
// An answer names the call by the document that made it (the bridge's token for its page) and
// the call's number there.
[[nodiscard]] std::string settle_message(std::string_view document, std::uint64_t call,
                                         bool resolved, std::string_view json);
[[nodiscard]] std::string emit_message(std::string_view event, std::string_view json);

// The body of the function that receives every message, with its argument's name.
inline constexpr std::string_view BRIDGE_RECEIVER =
    "window.__murvBridge && window.__murvBridge.receive(message);";
inline constexpr std::string_view BRIDGE_RECEIVER_ARGUMENT = "message";

}  // namespace murv::desktop::gtk
