#pragma once

#include <optional>
#include <string_view>

namespace murv {

// The standard reason phrase of an HTTP status code, or none for a code that has none. The table
// is the registered codes in their long-standing wording ("Payload Too Large", "Unprocessable
// Entity") plus 418 "I'm a teapot"; 103 and 425 have no phrase here.
[[nodiscard]] std::optional<std::string_view> reason_phrase(int status);

}  // namespace murv
