#pragma once

#include <chrono>
#include <string_view>

#include "desktop/app_handle.h"
#include "desktop/toast.h"

// The toasts of the system: every one has the title "Murv" and the sound name "silent", which no
// notification service knows, so that it comes without a sound; the bell is the page's.
namespace murv::shell {

inline constexpr std::string_view TOAST_TITLE = "Murv";
inline constexpr std::string_view TOAST_SOUND = "silent";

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
