#pragma once

#include <chrono>
#include <stop_token>
#include <string_view>

#include "base/result.h"
#include "engine/site/site_records.h"

namespace murv {

// Asks the site whether a widget of the streamer whose mod holds `ingest_key` is on air while the
// mod has gone silent: a POST of {"ingestKey": …} with a new client and one overall time limit.
// Fails with the client's description when the client cannot be built, the no-connection text
// when the request cannot be sent or no reply comes in time, "Сайт відповів <status>." for a
// status outside 200..299, and "Погана відповідь stream-health: …" when the body cannot be read
// or is not a StreamHealth (a body over RECORD_BODY_LIMIT among them). Blocks until the site has
// answered; the stop token ends the request within milliseconds when the application ends.
[[nodiscard]] Result<StreamHealth> fetch_stream_health(std::string_view ingest_key,
                                                       std::chrono::milliseconds time_limit,
                                                       std::stop_token stop = {});

}  // namespace murv
