#pragma once

#include <expected>
#include <string>
#include <utility>

namespace murv {

// A failure is the system's own message text: a fixed Ukrainian text, or a platform facility's
// description passed on unchanged. Results never carry exceptions across module lines.
template <class T>
using Result = std::expected<T, std::string>;

[[nodiscard]] inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

}  // namespace murv

// Evaluates a Result; on failure returns its text from the enclosing function.
#define MURV_TRY(expression)                                        \
  ({                                                                \
    auto murv_try_result = (expression);                            \
    if (!murv_try_result) {                                         \
      return ::murv::fail(std::move(murv_try_result).error());      \
    }                                                               \
    std::move(murv_try_result).value();                             \
  })
