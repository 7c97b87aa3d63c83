#pragma once

#include <functional>

namespace murv::desktop {

class Window;

enum class WindowEventKind {
  CloseRequested,  // the user (or request_close) asks the window to close; it may be cancelled
  Destroyed,       // the window has closed
};

// One event of a window, handed to the window event listener on the main thread.
class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}

  [[nodiscard]] WindowEventKind kind() const { return kind_; }

  // Cancels the close that a CloseRequested event announces; the window stays.
  void prevent_close() { close_prevented_ = true; }
  [[nodiscard]] bool close_prevented() const { return close_prevented_; }

 private:
  WindowEventKind kind_;
  bool close_prevented_ = false;
};

// Receives the events of every window of the application, on the main thread.
using WindowEventListener = std::function<void(const Window& window, WindowEvent& event)>;

}  // namespace murv::desktop
