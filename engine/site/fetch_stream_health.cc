/*
 * Sends the stream-health POST and reads the reply into a StreamHealth. Unlike fetch_latest, every
 * failure becomes plain text with no stage: client failures, an unsuccessful status, or an
 * undecodable body.
 */
#include "engine/site/fetch_stream_health.h"

#include <string>

#include "engine/site/site_api.h"
#include "engine/site/site_bodies.h"

namespace murv {

Result<StreamHealth> fetch_stream_health(std::string_view ingest_key,
                                         std::chrono::milliseconds time_limit,
                                         std::stop_token stop) {
  constexpr std::string_view request = "stream-health";
  auto reply =
      site_request(SiteEndpoint::StreamHealth, stream_health_body(ingest_key), time_limit, stop);
  if (!reply) {
    return fail(json_request_failure_text(reply.error(), request));
  }
  if (!is_success_status(reply->status)) {
    return fail(site_answered_text(reply->status));
  }
  Result<StreamHealth> health = read_stream_health(reply->body);
  if (!health) {
    // The reader's own detail is dropped, and every undecodable body gets the same DECODE_ERROR
    // text.
    return fail(bad_reply_text(request, DECODE_ERROR));
  }
  return health;
}

}  // namespace murv
