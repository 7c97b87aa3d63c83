#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "desktop/app_handle.h"
#include "desktop/toast.h"

// The toasts of the system: every one has the title "Murv" and the sound name "silent", which no
// notification service knows, so that it comes without a sound; the bell is the page's.
namespace murv::shell {

inline constexpr std::string_view TOAST_TITLE = "Murv";
inline constexpr std::string_view TOAST_SOUND = "silent";

// The most of an outside text that a toast body carries, the ellipsis of a cut included.
inline constexpr std::size_t TOAST_INSERT_MAX_BYTES = 128;

// An outside text (a version, a widget's name: anything from the site or the game folder) as a
// toast body carries it: fit for display (display_text), at most TOAST_INSERT_MAX_BYTES, and
// between U+2068 FIRST STRONG ISOLATE and U+2069 POP DIRECTIONAL ISOLATE, so that a
// right-to-left override inside it cannot turn the application's own words after it around. An
// empty text stays empty.
[[nodiscard]] std::string isolated(std::string_view outside);

// The setters that every toast passes through: a new toast, then the title, the body, the sound,
// then shown.
[[nodiscard]] desktop::Toast toast_title(desktop::Toast toast);
[[nodiscard]] desktop::Toast toast_sound(desktop::Toast toast);

// While the window `main` is not shown: a toast with `body` and, when `bell` is set, the page's
// bell. The notification service's answer is awaited at most `answer_bound`. Failures are
// dropped. Worker.
void toast_if_hidden(const desktop::AppHandle& app, std::string_view body, bool bell,
                     std::chrono::milliseconds answer_bound = desktop::Toast::ANSWER_BOUND);

}  // namespace murv::shell
