#include "engine/site/site_bodies.h"

#include "base/json/json_text.h"
#include "murv/build_config.h"

namespace murv {

std::string link_status_body(std::string_view ingest_key,
                             const std::optional<std::string>& installed_mod_version) {
  std::string out = "{\"appVersion\":";
  json::append_string(out, APP_VERSION);
  out += ",\"ingestKey\":";
  json::append_string(out, ingest_key);
  out += ",\"installedModVersion\":";
  if (installed_mod_version) {
    json::append_string(out, *installed_mod_version);
  } else {
    out += "null";
  }
  out += '}';
  return out;
}

std::string stream_health_body(std::string_view ingest_key) {
  std::string out = "{\"ingestKey\":";
  json::append_string(out, ingest_key);
  out += '}';
  return out;
}

}  // namespace murv
