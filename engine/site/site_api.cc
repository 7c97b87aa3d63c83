/*
 * Builds, sends and words the failures of every site request. endpoint_info gives an endpoint's
 * path, method and time limit. site_request_setup joins these with api_base, user_agent and the
 * body bound into an HttpRequest, which site_request and site_download hand to http_exchange. The
 * text helpers build on the site_texts constants. json_request_failure_text and site_download
 * choose among those texts by the client's failure stage, and request_stage maps that stage for
 * callers that keep it.
 */
#include "engine/site/site_api.h"

#include "base/http_status.h"
#include "base/platform/system.h"
#include "engine/site/site_texts.h"
#include "murv/build_config.h"

namespace murv {

const SiteEndpointInfo& endpoint_info(SiteEndpoint endpoint) {
  switch (endpoint) {
    case SiteEndpoint::Latest:
      return LATEST_ENDPOINT;
    case SiteEndpoint::Download:
      return DOWNLOAD_ENDPOINT;
    case SiteEndpoint::UpdaterDownload:
      return UPDATER_DOWNLOAD_ENDPOINT;
    case SiteEndpoint::LinkStatus:
      return LINK_STATUS_ENDPOINT;
    case SiteEndpoint::StreamHealth:
      return STREAM_HEALTH_ENDPOINT;
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer; it falls
  // back to the latest endpoint.
  return LATEST_ENDPOINT;
}

std::string builtin_site_base() {
  return "https://" + std::string(SITE_HOST);
}

std::string api_base() {
  if (std::optional<std::string> value = platform::env_text("MURV_API_BASE")) {
    const std::size_t end = value->find_last_not_of('/');
    if (end != std::string::npos) {
      value->resize(end + 1);
      return *value;
    }
  }
  return builtin_site_base();
}

std::string user_agent() {
  return "Murv-Updater/" + std::string(APP_VERSION);
}

std::expected<SiteReply, SiteFailure> site_request(SiteEndpoint endpoint,
                                                   std::optional<std::string> json_body) {
  // The endpoint's seconds convert to milliseconds implicitly; Latest's 20 s becomes 20000 ms.
  return site_request(endpoint, std::move(json_body), endpoint_info(endpoint).time_limit);
}

HttpRequest site_request_setup(SiteEndpoint endpoint, std::optional<std::string> json_body,
                               std::chrono::milliseconds time_limit, std::stop_token stop) {
  const SiteEndpointInfo& info = endpoint_info(endpoint);
  HttpRequest request;
  request.method = info.method;
  request.url = api_base() + std::string(info.path);
  request.user_agent = user_agent();
  // The switch follows the scheme that the client will speak to the address, which is the same
  // in any case: a base written "HTTPS://" is TLS and must not be let down to plain http.
  request.https_only = url_scheme(request.url) == "https";
  request.time_limit = time_limit;
  request.body_limit = RECORD_BODY_LIMIT;
  request.stop = std::move(stop);
  // A GET never carries a body, even when the caller passes one.
  if (info.method == HttpMethod::Post) {
    request.json_body = std::move(json_body);
  }
  return request;
}

std::expected<SiteReply, SiteFailure> site_request(SiteEndpoint endpoint,
                                                   std::optional<std::string> json_body,
                                                   std::chrono::milliseconds time_limit,
                                                   std::stop_token stop) {
  return http_exchange(
      site_request_setup(endpoint, std::move(json_body), time_limit, std::move(stop)));
}

RequestStage request_stage(SiteStage stage) {
  switch (stage) {
    case SiteStage::Build:
      return RequestStage::Build;
    case SiteStage::Send:
      return RequestStage::Send;
    case SiteStage::Body:
    // A body over the bound counts as a body failure for callers that keep only the stage.
    case SiteStage::BodyTooLarge:
      return RequestStage::Body;
    case SiteStage::Stopped:
      return RequestStage::Stopped;
  }
  // Reached only for a value outside the enumerators.
  return RequestStage::Build;
}

std::string status_text(int status) {
  const std::optional<std::string_view> phrase = reason_phrase(status);
  return std::to_string(status) + " " + std::string(phrase.value_or("<unknown status code>"));
}

std::string no_connection_prefix() {
  return std::string(NO_CONNECTION_TEXT) + std::string(SITE_HOST) + ": ";
}

std::string no_connection_text(std::string_view description) {
  return no_connection_prefix() + std::string(description);
}

std::string site_answered_text(int status) {
  return std::string(SITE_ANSWERED_TEXT) + status_text(status) + ".";
}

std::string bad_reply_text(std::string_view request, std::string_view description) {
  return std::string(BAD_REPLY_TEXT) + std::string(request) + ": " + std::string(description);
}

std::string json_request_failure_text(const SiteFailure& failure, std::string_view request) {
  switch (failure.stage) {
    case SiteStage::Build:
    // A build failure also reports the client's text as it is, with no host or request name.
    case SiteStage::Stopped:
      return failure.description;
    case SiteStage::Send:
      return no_connection_text(failure.description);
    case SiteStage::Body:
    case SiteStage::BodyTooLarge:
      return bad_reply_text(request, failure.description);
  }
  return failure.description;
}

Result<std::string> site_download(SiteEndpoint endpoint, std::chrono::milliseconds time_limit,
                                  std::uint64_t body_limit, const DownloadFailureTexts& texts,
                                  std::stop_token stop) {
  HttpRequest request = site_request_setup(endpoint, std::nullopt, time_limit, std::move(stop));
  // Overrides the RECORD_BODY_LIMIT set by site_request_setup. That bound suits JSON records but
  // not package or executable bytes.
  request.body_limit = body_limit;
  auto reply = http_exchange(request);
  if (!reply) {
    switch (reply.error().stage) {
      case SiteStage::Send:
        return fail(std::string(texts.no_connection) + reply.error().description);
      // The client's description is dropped; texts.too_large is the whole message.
      case SiteStage::BodyTooLarge:
        return fail(std::string(texts.too_large));
      case SiteStage::Build:
      case SiteStage::Body:
      case SiteStage::Stopped:
        // These stages fall through to the client's description alone. The JSON requests instead
        // prefix body failures with the request's name.
        break;
    }
    return fail(std::move(reply.error().description));
  }
  if (!is_success_status(reply->status)) {
    // For example "Завантаження: сайт відповів " + "503 Service Unavailable" + ".".
    return fail(std::string(texts.bad_status) + status_text(reply->status) + ".");
  }
  return std::move(reply->body);
}

}  // namespace murv
