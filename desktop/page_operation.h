#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "config/permission_set.h"

namespace murv::desktop {

// A page reaches the framework's own operations by invoking "<facility>.<operation>", for example
// "opener.open_url" or "window.is_visible", the same form in which a refusal names them. The
// application's commands never hold a dot, so a name with a dot is always taken as a framework
// call and never reaches the application's handler.
inline constexpr char OPERATION_SEPARATOR = '.';

// Whether `command` names a framework operation (it holds a dot) rather than one of the
// application's commands.
[[nodiscard]] bool names_operation(std::string_view command);

// The facility and operation of a framework call; none when `command` holds no dot or is
// malformed: an empty facility or operation, or a second dot ("opener.", ".x", ".", "a.b.c").
// The page gets the unknown-command answer "Command <name> not found" for a malformed name, just
// as for any other name that nothing answers to.
[[nodiscard]] std::optional<config::Operation> parse_operation(std::string_view command);

// The operation's name as a page invokes it: "<facility>.<operation>".
[[nodiscard]] std::string operation_name(const config::Operation& operation);

// Whether this framework carries out `operation` for a page. A granted operation that it does not
// carry out is answered as an unknown command; an operation outside the window's permission set
// is refused before this is asked.
[[nodiscard]] bool is_offered(const config::Operation& operation);

// The refusal of an operation that the calling window has not been granted.
[[nodiscard]] std::string operation_not_allowed(const config::Operation& operation);

// The refusal of an address that the opener's patterns do not allow.
[[nodiscard]] std::string url_not_allowed(std::string_view url);

}  // namespace murv::desktop
