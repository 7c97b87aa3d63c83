/*
 * Fills the main window's options from the framework defaults, changing only its label, page,
 * title and fixed 480 by 400 size.
 */
#include "config/window_config.h"

namespace murv::config {

WindowConfig main_window_config() {
  WindowConfig window;
  window.label = "main";
  window.url = "index.html";
  window.title = "Murv";
  window.width = 480;
  window.height = 400;
  window.resizable = false;
  window.maximizable = false;
  return window;
}

}  // namespace murv::config
