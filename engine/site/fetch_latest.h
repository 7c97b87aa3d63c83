#pragma once

#include <chrono>
#include <stop_token>

#include "engine/site/site_api.h"
#include "engine/site/site_records.h"
#include "engine/site/site_texts.h"

namespace murv {

// Asks the site for its latest mod release. Fails with the client's description when the client
// cannot be built, the no-connection text when the request cannot be sent, its own text for 404,
// "Сайт відповів <status>." for any other status outside 200..299, "Погана відповідь latest: ..."
// when the body cannot be read or is not a Latest, and then refuses a release without a version
// or without a 64-character sha256. Each failure carries its stage: build, send and body as the
// client failed; status for a status outside 200..299; decode for a body that is no usable
// release. Blocks until the site has answered.
[[nodiscard]] RequestResult<Latest> fetch_latest();
// The same with another time limit, for tests.
[[nodiscard]] RequestResult<Latest> fetch_latest(std::chrono::milliseconds time_limit,
                                                 std::stop_token stop = {});

}  // namespace murv
