/*
 * Has the window page play its bell through one event without a payload.
 */
#include "shell/bell.h"

#include <nlohmann/json.hpp>

namespace murv::shell {

Result<void> play_bell(const desktop::AppHandle& app) {
  return app.emit(PLAY_BELL_EVENT, nullptr);
}

}  // namespace murv::shell
