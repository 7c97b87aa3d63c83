/*
 * Converts between UTF-8 and the UTF-16 of Windows' wide calls, each in two passes: a call with no
 * output buffer learns the length, then a second fills a string of exactly that size. narrow and
 * narrow_lossy share one helper and differ only in its flag, and last_error wraps GetLastError as
 * a std::error_code.
 */
#include "base/platform/windows/wide_text.h"

#include <windows.h>

namespace murv::platform::windows {

std::wstring widen(std::string_view text) {
  if (text.empty()) {
    return {};
  }
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

namespace {

// UTF-16 to UTF-8; with WC_ERR_INVALID_CHARS a lone surrogate fails the whole conversion, without
// it each one becomes U+FFFD.
std::optional<std::string> to_utf8(std::wstring_view text, DWORD flags) {
  // Handled first because a length of 0 from the sizing call below means failure, so an empty text
  // could not be told apart from it.
  if (text.empty()) {
    return std::string();
  }
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, flags, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length == 0) {
    return std::nullopt;
  }
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, flags, text.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace

std::optional<std::string> narrow(std::wstring_view text) {
  return to_utf8(text, WC_ERR_INVALID_CHARS);
}

std::string narrow_lossy(std::wstring_view text) {
  return to_utf8(text, 0).value_or(std::string());
}

std::error_code last_error() {
  return {static_cast<int>(GetLastError()), std::system_category()};
}

}  // namespace murv::platform::windows
