#pragma once

#include <string>

namespace murv::desktop {

enum class TrayEventKind { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Pressed, Released };

// What the mouse did on the tray icon. For a click the button and its state; for a double click
// the button. A click is reported both when the button goes down and when it goes up.
struct TrayIconEvent {
  TrayEventKind kind = TrayEventKind::Click;
  MouseButton button = MouseButton::Left;
  ButtonState state = ButtonState::Released;
};

// The choice of a tray menu item, by the item's id.
struct TrayMenuEvent {
  std::string id;
};

}  // namespace murv::desktop
