/*
 * Chainable setters of the toast: each moves its argument into its field and returns the same
 * toast.
 */
#include "desktop/toast.h"

#include <utility>

namespace murv::desktop {

Toast& Toast::title(std::string text) {
  title_ = std::move(text);
  return *this;
}

Toast& Toast::body(std::string text) {
  body_ = std::move(text);
  return *this;
}

Toast& Toast::sound(std::string name) {
  sound_ = std::move(name);
  return *this;
}

}  // namespace murv::desktop
