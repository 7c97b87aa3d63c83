#pragma once

#include <optional>
#include <string>

namespace murv::platform {

// The value of an environment variable when it is set and its value is valid Unicode (UTF-8
// here); none otherwise. An empty value is a value.
[[nodiscard]] std::optional<std::string> env_text(const char* name);

}  // namespace murv::platform
