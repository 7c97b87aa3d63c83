#include "engine/site/fetch_latest.h"

#include "engine/site/site_api.h"

namespace murv {

Result<Latest> fetch_latest() {
  return fetch_latest(LATEST_ENDPOINT.time_limit);
}

Result<Latest> fetch_latest(std::chrono::milliseconds time_limit) {
  constexpr std::string_view request = "latest";
  auto reply = site_request(SiteEndpoint::Latest, std::nullopt, time_limit);
  if (!reply) {
    return fail(json_request_failure_text(reply.error(), request));
  }
  if (reply->status == 404) {
    return fail(std::string(MOD_NOT_PUBLISHED_TEXT));
  }
  if (!is_success_status(reply->status)) {
    return fail(site_answered_text(reply->status));
  }
  Result<Latest> latest = read_latest(reply->body);
  if (!latest) {
    return fail(bad_reply_text(request, DECODE_ERROR));
  }
  if (latest->version.empty()) {
    return fail(std::string(NO_MOD_VERSION_TEXT));
  }
  if (!latest->sha256 || latest->sha256->size() != 64) {
    return fail(std::string(NO_SHA256_TEXT));
  }
  return latest;
}

}  // namespace murv
