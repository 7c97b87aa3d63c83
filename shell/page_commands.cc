/*
 * Opens pages of the site in the user's browser: the binding page, whose URL carries the mod's
 * ingest key read from the game folder named in the saved settings, and the cabinet page.
 */
#include "shell/page_commands.h"

#include <string>

#include "engine/game/game_folder.h"
#include "engine/game/mod_config.h"
#include "engine/status/settings.h"
#include "shell/site_pages.h"

namespace murv::shell {

CommandOutcome open_bind(const desktop::CommandRequest& request, std::stop_token /*stop*/) {
  const GameInfo game = MURV_TRY(find_game_folder(load_settings().gamePath));
  const std::optional<std::string> key = read_ingest_key(game.path);
  // Without an ingest key no page is opened, and the user gets the fixed text instead.
  if (!key) {
    return fail(std::string(NO_INGEST_KEY_TEXT));
  }
  MURV_TRY(request.app().open_url(bind_page_url(*key)));
  return std::nullopt;
}

CommandOutcome open_cabinet(const desktop::CommandRequest& request, std::stop_token /*stop*/) {
  MURV_TRY(request.app().open_url(cabinet_page_url()));
  return std::nullopt;
}

}  // namespace murv::shell
