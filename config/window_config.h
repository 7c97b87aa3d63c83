#pragma once

#include <string>

namespace murv::config {

// The options of one window that the framework creates at start-up. The defaults are the
// framework's own; the application's window changes only what it needs.
struct WindowConfig {
  std::string label;
  std::string url;  // a page of the app origin, relative to its root
  std::string title;
  double width = 800;   // logical pixels
  double height = 600;  // logical pixels
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool focus = true;
  bool decorations = true;
  bool skip_taskbar = false;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool shadow = true;
  bool zoom_hotkeys = false;      // keyboard zoom of the page
  bool secure_scheme = false;     // the app origin is plain HTTP
  bool private_browsing = false;  // the web view keeps a persistent profile
};

// The one window of the application: the page in a small fixed-size window.
[[nodiscard]] WindowConfig main_window_config();

}  // namespace murv::config
