#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"
#include "desktop/app_handle.h"

namespace murv::shell {

// Sends `record` as the compact JSON that `write` makes of it (into a buffer that starts with
// room for 128 bytes) as the event `event` to every window. A failure to write or to send it is
// dropped: no event goes out.
template <class Record>
void emit_record(const desktop::AppHandle& app, std::string_view event, const Record& record,
                 Result<void> (*write)(const Record&, std::string&)) {
  std::string json;
  json.reserve(128);
  if (!write(record, json)) {
    return;
  }
  (void)app.emit_json(event, std::move(json));
}

}  // namespace murv::shell
