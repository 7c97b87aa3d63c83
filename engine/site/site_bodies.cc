/*
 * Writes the site's two POST bodies into a fresh string through json::ObjectWriter, one call per
 * key. The calls follow the byte order of the key names, and close ends the object before the
 * string is returned.
 */
#include "engine/site/site_bodies.h"

#include "base/json/object_writer.h"
#include "murv/build_config.h"

namespace murv {

std::string link_status_body(std::string_view ingest_key,
                             const std::optional<std::string>& installed_mod_version) {
  std::string out;
  json::ObjectWriter object(out);
  object.text("appVersion", APP_VERSION);
  object.text("ingestKey", ingest_key);
  object.optional_text("installedModVersion", installed_mod_version);
  object.close();
  return out;
}

std::string stream_health_body(std::string_view ingest_key) {
  std::string out;
  json::ObjectWriter object(out);
  object.text("ingestKey", ingest_key);
  object.close();
  return out;
}

}  // namespace murv
