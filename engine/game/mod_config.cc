/*
 * Reads the mod's config.json from a game root and extracts its trimmed ingest key, preferring
 * ingestKey over ingest_key.
 */
#include "engine/game/mod_config.h"

#include "base/file_text.h"
#include "base/json/strict_json.h"
#include "base/text.h"

namespace murv {

std::filesystem::path mod_config_path(const std::filesystem::path& game_root) {
  return game_root / "mods" / "configs" / "murv" / "config.json";
}

std::optional<std::string> read_mod_config(const std::filesystem::path& game_root) {
  return read_utf8_file(mod_config_path(game_root));
}

std::optional<std::string> mod_config_text(const nlohmann::json& config, std::string_view key) {
  if (!config.is_object()) {
    return std::nullopt;
  }
  const auto member = config.find(key);
  if (member == config.end() || !member->is_string()) {
    return std::nullopt;
  }
  // A value of only white space counts as absent.
  const std::string_view trimmed = trim_unicode(member->get_ref<const std::string&>());
  if (trimmed.empty()) {
    return std::nullopt;
  }
  return std::string(trimmed);
}

std::optional<std::string> read_ingest_key(const std::filesystem::path& game_root) {
  const std::optional<std::string> text = read_mod_config(game_root);
  if (!text) {
    return std::nullopt;
  }
  // A text that is not one JSON value gives none, not an error.
  const Result<nlohmann::json> config = json::parse(*text);
  if (!config) {
    return std::nullopt;
  }
  // Presence alone decides: an ingestKey that is null, blank or not a string still hides
  // ingest_key, and then gives none.
  if (config->is_object() && config->contains("ingestKey")) {
    return mod_config_text(*config, "ingestKey");
  }
  return mod_config_text(*config, "ingest_key");
}

}  // namespace murv
