#pragma once

// UTF-8 and the UTF-16 of Windows' wide calls, for the Windows files of the platform layer.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace murv::platform::windows {

// UTF-8 text as UTF-16; ill-formed bytes become U+FFFD.
[[nodiscard]] std::wstring widen(std::string_view text);

// UTF-16 as UTF-8 text; none when it holds a surrogate without its partner.
[[nodiscard]] std::optional<std::string> narrow(std::wstring_view text);
// The same with every lone surrogate as U+FFFD, for texts that are shown or passed on whole.
[[nodiscard]] std::string narrow_lossy(std::wstring_view text);

// The calling thread's last Windows error, in the system category.
[[nodiscard]] std::error_code last_error();

}  // namespace murv::platform::windows
