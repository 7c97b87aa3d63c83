#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>

namespace murv {

// A failure is the system's own message text: a fixed Ukrainian text, or a platform facility's
// description passed on unchanged. Results never carry exceptions across module lines.
template <class T>
using Result = std::expected<T, std::string>;

[[nodiscard]] inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}
// The same for a named text constant and for a literal (both forms, so that neither call is
// ambiguous between the two conversions).
[[nodiscard]] inline std::unexpected<std::string> fail(std::string_view text) {
  return fail(std::string(text));
}
[[nodiscard]] inline std::unexpected<std::string> fail(const char* text) {
  return fail(std::string(text));
}

}  // namespace murv

// Evaluates a Result; on failure returns its text from the enclosing function. The macro is a
// statement expression, a GNU extension: it needs GCC or Clang (g++ here, MinGW-w64's g++ for
// Windows). The root CMakeLists.txt refuses any other compiler when it configures.
#define MURV_TRY(expression)                                   \
  ({                                                           \
    auto murv_try_result = (expression);                       \
    if (!murv_try_result) {                                    \
      return ::murv::fail(std::move(murv_try_result).error()); \
    }                                                          \
    std::move(murv_try_result).value();                        \
  })
