/*
 * Asks the platform whether any process runs under the game's executable name.
 */
#include "engine/game/game_probe.h"

#include "base/platform/processes.h"

namespace murv {

bool is_game_running() {
  return platform::is_image_running(GAME_EXE_NAME);
}

}  // namespace murv
