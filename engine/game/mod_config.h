#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// The mod's own configuration file in the game folder. The mod creates and writes it; this system
// only ever reads it. The ingest key read from it identifies the user's mod to the site: it goes
// only into site requests, the binding page's address and the status record, and is never logged
// or written anywhere.
namespace murv {

// <game>/mods/configs/murv/config.json
[[nodiscard]] std::filesystem::path mod_config_path(const std::filesystem::path& game_root);

// The whole text of the configuration file; none when it is missing, unreadable or not UTF-8.
[[nodiscard]] std::optional<std::string> read_mod_config(const std::filesystem::path& game_root);

// A text member of the parsed configuration, trimmed of Unicode white space at both ends; none
// when the value is not an object, has no such member, or the member is not a string or blank.
[[nodiscard]] std::optional<std::string> mod_config_text(const nlohmann::json& config,
                                                         std::string_view key);

// The mod's ingest key: `ingestKey`, or the older `ingest_key` only when the object has no
// `ingestKey` member at all (a blank or null `ingestKey` gives none). None when the file cannot
// be read or is not one JSON value (a byte-order mark or trailing text included).
[[nodiscard]] std::optional<std::string> read_ingest_key(const std::filesystem::path& game_root);

}  // namespace murv
