#pragma once

#include <optional>
#include <string>
#include <string_view>

// The JSON bodies of the site's two POST requests: compact objects whose keys stand in byte
// order of their names.
namespace murv {

// {"appVersion":"<version>","ingestKey":"<key>","installedModVersion":"<version>"|null}; the last
// key is always there, null when no package is installed.
[[nodiscard]] std::string link_status_body(std::string_view ingest_key,
                                           const std::optional<std::string>& installed_mod_version);
// {"ingestKey":"<key>"}
[[nodiscard]] std::string stream_health_body(std::string_view ingest_key);

}  // namespace murv
