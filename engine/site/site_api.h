#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/http_client.h"
#include "base/result.h"

// The client side of the site's HTTP interface: where the site is, how every site request sets
// up its client, and the failure texts that the requests share.
//
// Every request builds its own client and drops it when it ends; requests run side by side and
// share nothing but the process environment. site_request blocks until the reply is read whole;
// callers run it on a worker thread.
namespace murv {

enum class SiteEndpoint { Latest, Download, UpdaterDownload, LinkStatus, StreamHealth };

struct SiteEndpointInfo {
  std::string_view path;
  HttpMethod method;
  std::chrono::seconds time_limit;  // one deadline for the whole request
};

inline constexpr SiteEndpointInfo LATEST_ENDPOINT{"/api/client-mod/latest", HttpMethod::Get,
                                                  std::chrono::seconds(20)};
inline constexpr SiteEndpointInfo DOWNLOAD_ENDPOINT{"/api/client-mod/download", HttpMethod::Get,
                                                    std::chrono::seconds(60)};
inline constexpr SiteEndpointInfo UPDATER_DOWNLOAD_ENDPOINT{
    "/api/client-mod/updater/download", HttpMethod::Get, std::chrono::seconds(120)};
inline constexpr SiteEndpointInfo LINK_STATUS_ENDPOINT{"/api/client-mod/link-status",
                                                       HttpMethod::Post, std::chrono::seconds(15)};
inline constexpr SiteEndpointInfo STREAM_HEALTH_ENDPOINT{
    "/api/client-mod/stream-health", HttpMethod::Post, std::chrono::seconds(15)};

[[nodiscard]] const SiteEndpointInfo& endpoint_info(SiteEndpoint endpoint);

// The longest reply body of the three JSON requests. The site's records are a few hundred bytes;
// a longer body is refused as one that cannot be read.
inline constexpr std::uint64_t RECORD_BODY_LIMIT = std::uint64_t{1} << 20;

// The site's own address, "https://" + SITE_HOST: the base address of the requests when no
// override is set, and the address of the site's pages that the application opens in the browser.
[[nodiscard]] std::string builtin_site_base();

// The site's base address: MURV_API_BASE, read anew at every call, with every "/" at its end
// removed; builtin_site_base() when the variable is unset, not valid UTF-8, empty or nothing
// but "/". The value is not checked further: an address the client cannot use fails when sent.
[[nodiscard]] std::string api_base();
// "Murv-Updater/" followed by the application's version.
[[nodiscard]] std::string user_agent();

// A reply that arrived: its status, and for a status in 200..299 its whole body.
using SiteReply = HttpReply;
// Build: the client could not be set up (the text is the client's description, alone).
// Send: no reply head (the request's texts begin "Немає звʼязку з ..." or their own).
// Body: the head of a good reply came and its body could not be read whole.
// BodyTooLarge: that body was longer than the request's bound.
// Stopped: the application is ending; the request says nothing of the site.
using SiteFailure = HttpFailure;
using SiteStage = HttpStage;

// How far a site request got before it failed, for callers that act on the kind of failure (the
// status check tells an unreachable site from one that answers badly): the client could not be
// built, the request could not be sent, the body could not be read whole (or was too long), the
// status was not the one wanted, or the body was not the record expected. A stopped request (the
// application is ending) is none of these: it has no release and no site to report on.
enum class RequestStage { Build, Send, Body, Status, Decode, Stopped };

// A site request's failure: its stage, and the text shown to the user.
struct RequestFailure {
  RequestStage stage;
  std::string text;

  friend bool operator==(const RequestFailure&, const RequestFailure&) = default;
};

template <typename T>
using RequestResult = std::expected<T, RequestFailure>;

// The stage of a request that failed in the client.
[[nodiscard]] RequestStage request_stage(SiteStage stage);

// The client set-up that every site request uses: the address, the User-Agent, the https-only
// switch (on exactly when the client reads the address's scheme as https, in whatever case it is
// written; an address it cannot read fails when sent), the time limit, the bound of the reply body
// (RECORD_BODY_LIMIT; the downloads set their own), and for a POST the body. The address is the
// base address followed directly by the path. The stop token ends the request within milliseconds
// when the application ends.
[[nodiscard]] HttpRequest site_request_setup(SiteEndpoint endpoint,
                                             std::optional<std::string> json_body,
                                             std::chrono::milliseconds time_limit,
                                             std::stop_token stop = {});

// Sets up a new client for the endpoint (the User-Agent; https only for an https base address; the
// time limit; RECORD_BODY_LIMIT), sends the endpoint's method with `json_body` for a POST, and
// reads the reply. The first form uses the endpoint's own time limit; tests pass a short one
// through the second.
[[nodiscard]] std::expected<SiteReply, SiteFailure> site_request(
    SiteEndpoint endpoint, std::optional<std::string> json_body = std::nullopt);
[[nodiscard]] std::expected<SiteReply, SiteFailure> site_request(
    SiteEndpoint endpoint, std::optional<std::string> json_body,
    std::chrono::milliseconds time_limit, std::stop_token stop = {});

// A status as the failure texts write it: "503 Service Unavailable", or "599 <unknown status
// code>" for a code without a standard reason phrase.
[[nodiscard]] std::string status_text(int status);
// "Немає звʼязку з " + SITE_HOST + ": " + the client's description. The host is the built-in
// one, also when MURV_API_BASE points elsewhere.
[[nodiscard]] std::string no_connection_text(std::string_view description);
// The prefix of no_connection_text.
[[nodiscard]] std::string no_connection_prefix();
// "Сайт відповів " + status_text(status) + ".".
[[nodiscard]] std::string site_answered_text(int status);
// "Погана відповідь " + request + ": " + description, such as "Погана відповідь link-status:
// error decoding response body".
[[nodiscard]] std::string bad_reply_text(std::string_view request, std::string_view description);

// The failure text of a JSON request (`request` is "latest", "link-status" or "stream-health")
// that failed before its status was known or while its body was read. A body too long reads as
// one that could not be read; a stopped request gives the client's description alone.
[[nodiscard]] std::string json_request_failure_text(const SiteFailure& failure,
                                                    std::string_view request);

// The texts with which a download of raw bytes (the mod package, the updater's executable) fails
// before its body is in hand; each is followed by the client's description or by the status.
struct DownloadFailureTexts {
  std::string_view no_connection;  // such as "Не вдалося скачати мод: "
  std::string_view bad_status;     // such as "Завантаження: сайт відповів "
  std::string_view too_large;      // the whole text for a body longer than the bound
};

// GETs a download endpoint and gives the whole body of a reply whose status lies in 200..299, of
// at most `body_limit` bytes. Fails with the client's description alone when the client cannot be
// built, the body cannot be read or the application is ending, with `no_connection` and the
// description when the request cannot be sent, with `bad_status`, the status and "." for any
// other status, and with `too_large` for a body announced or grown longer than the bound (it is
// not read further). The body is not checked otherwise.
[[nodiscard]] Result<std::string> site_download(SiteEndpoint endpoint,
                                                std::chrono::milliseconds time_limit,
                                                std::uint64_t body_limit,
                                                const DownloadFailureTexts& texts,
                                                std::stop_token stop = {});

}  // namespace murv
