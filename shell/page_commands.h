#pragma once

#include <string_view>

#include "shell/command_table.h"

// The two commands that open a page of the site in the user's browser. Neither writes the
// settings, refreshes or sends "status"; both answer JSON null.
namespace murv::shell {

inline constexpr std::string_view NO_INGEST_KEY_TEXT =
    "Мод ще не створив код. Зайдіть у гру з модом.";

// The binding page with the mod's ingest key from the game folder.
[[nodiscard]] CommandOutcome open_bind(const desktop::CommandRequest& request,
                                       std::stop_token stop);
// The streamer's cabinet page.
[[nodiscard]] CommandOutcome open_cabinet(const desktop::CommandRequest& request,
                                          std::stop_token stop);

}  // namespace murv::shell
