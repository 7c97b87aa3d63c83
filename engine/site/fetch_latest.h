#pragma once

#include <chrono>

#include "base/result.h"
#include "engine/site/site_records.h"

namespace murv {

inline constexpr std::string_view MOD_NOT_PUBLISHED_TEXT = "Файл мода ще не викладено на сайті.";
inline constexpr std::string_view NO_MOD_VERSION_TEXT = "Сайт не віддав версію мода.";
inline constexpr std::string_view NO_SHA256_TEXT = "Сайт не віддав SHA-256.";

// Asks the site for its latest mod release. Fails with the client's description when the client
// cannot be built, the no-connection text when the request cannot be sent, its own text for 404,
// "Сайт відповів <status>." for any other status outside 200..299, "Погана відповідь latest: ..."
// when the body cannot be read or is not a Latest, and then refuses a release without a version
// or without a 64-character sha256. Blocks until the site has answered.
[[nodiscard]] Result<Latest> fetch_latest();
// The same with another time limit, for tests.
[[nodiscard]] Result<Latest> fetch_latest(std::chrono::milliseconds time_limit);

}  // namespace murv
