/*
 * Turns one GET of the latest-release endpoint into a Latest or a failure that keeps its stage.
 * The client's failure stage is mapped through request_stage. The status is checked with 404
 * singled out, then the body goes through read_latest, then the version and sha256 checks.
 */
#include "engine/site/fetch_latest.h"

#include "engine/site/site_api.h"

namespace murv {

RequestResult<Latest> fetch_latest() {
  return fetch_latest(LATEST_ENDPOINT.time_limit);
}

RequestResult<Latest> fetch_latest(std::chrono::milliseconds time_limit, std::stop_token stop) {
  constexpr std::string_view request = "latest";
  const auto failed = [](RequestStage stage, std::string text) {
    return std::unexpected(RequestFailure{stage, std::move(text)});
  };
  auto reply = site_request(SiteEndpoint::Latest, std::nullopt, time_limit, std::move(stop));
  if (!reply) {
    return failed(request_stage(reply.error().stage),
                  json_request_failure_text(reply.error(), request));
  }
  // 404 is tested before is_success_status, since the general test would give it the generic "Сайт
  // відповів" text.
  if (reply->status == 404) {
    return failed(RequestStage::Status, std::string(MOD_NOT_PUBLISHED_TEXT));
  }
  if (!is_success_status(reply->status)) {
    return failed(RequestStage::Status, site_answered_text(reply->status));
  }
  Result<Latest> latest = read_latest(reply->body);
  if (!latest) {
    return failed(RequestStage::Decode, bad_reply_text(request, DECODE_ERROR));
  }
  if (latest->version.empty()) {
    return failed(RequestStage::Decode, std::string(NO_MOD_VERSION_TEXT));
  }
  // Only the byte count is checked, so a missing value or a 63-byte value is refused, and any
  // 64-byte text passes.
  if (!latest->sha256 || latest->sha256->size() != 64) {
    return failed(RequestStage::Decode, std::string(NO_SHA256_TEXT));
  }
  return std::move(*latest);
}

}  // namespace murv
