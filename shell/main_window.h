#pragma once

#include <optional>
#include <string_view>

#include "desktop/app_handle.h"
#include "desktop/window.h"

// The application's one window, `main`, as the shell shows it and asks about it.
namespace murv::shell {

inline constexpr std::string_view MAIN_WINDOW_LABEL = "main";

// The window `main`, or none when it does not exist.
[[nodiscard]] std::optional<desktop::Window> main_window(const desktop::AppHandle& app);

// Whether the window `main` is shown; a minimized window counts as shown. False when the window
// is missing or the query fails.
[[nodiscard]] bool is_main_window_visible(const desktop::AppHandle& app);

// Unminimizes, shows and focuses the window `main`; each step's failure is dropped and the next
// still runs. Nothing when the window is missing.
void show_main_window(const desktop::AppHandle& app);

}  // namespace murv::shell
