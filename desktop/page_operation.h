#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/permission_set.h"

namespace murv::desktop {

// A page reaches the framework's own operations by invoking "plugin:<facility>|<operation>", for
// example "plugin:opener|open_url". Every other name is one of the application's commands.
inline constexpr std::string_view OPERATION_PREFIX = "plugin:";

// The facility and operation of a framework call; none when `command` is not one (no prefix) or
// is malformed (an empty part, a second "|").
[[nodiscard]] std::optional<config::Operation> parse_operation(std::string_view command);

// The operations that this framework carries out for a page. A granted operation outside this
// list is answered as an unknown command; an operation outside the window's permission set is
// refused before the list is consulted.
[[nodiscard]] std::span<const config::Operation> offered_operations();
[[nodiscard]] bool is_offered(const config::Operation& operation);

// The refusal of an operation that the calling window has not been granted.
[[nodiscard]] std::string operation_not_allowed(const config::Operation& operation);

// The refusal of an address that the opener's patterns do not allow.
[[nodiscard]] std::string url_not_allowed(std::string_view url);

}  // namespace murv::desktop
