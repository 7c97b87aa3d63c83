/*
 * Finds the window labelled main and wraps the two things the shell does with it: asking whether
 * it is shown and bringing it forward, both doing nothing harmful when it is missing.
 */
#include "shell/main_window.h"

namespace murv::shell {

std::optional<desktop::Window> main_window(const desktop::AppHandle& app) {
  return app.window(MAIN_WINDOW_LABEL);
}

bool is_main_window_visible(const desktop::AppHandle& app) {
  const std::optional<desktop::Window> window = main_window(app);
  if (!window) {
    return false;
  }
  const Result<bool> visible = window->is_visible();
  return visible.value_or(false);
}

void show_main_window(const desktop::AppHandle& app) {
  const std::optional<desktop::Window> window = main_window(app);
  if (!window) {
    return;
  }
  // Each step is tried whatever became of the one before.
  (void)window->unminimize();
  (void)window->show();
  (void)window->set_focus();
}

}  // namespace murv::shell
