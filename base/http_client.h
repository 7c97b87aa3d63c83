#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

// One HTTP exchange on libcurl. Every call builds its own easy handle and drops it at the end:
// no connection, cookie or TLS session lives on from one exchange to the next. The call blocks
// until the exchange is over; callers run it on a thread of their own.
namespace murv {

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string user_agent;
  // Refuses every address that is not https, the first one and every redirect target.
  bool https_only = false;
  // One deadline for the whole exchange: connecting, TLS, every redirect and the whole body.
  std::chrono::milliseconds time_limit{0};
  // Compact JSON text sent as the body, with the header "Content-Type: application/json".
  std::optional<std::string> json_body;
  // A PEM certificate trusted besides the system's roots. Only tests set it, to reach a TLS
  // server on the loopback address; the product trusts the system's roots alone.
  std::optional<std::string> extra_trusted_pem;
  // The most bytes of a good reply's body that are read. A reply that announces a longer body
  // fails from its head, before any of the body is read; a body that grows past the bound is cut
  // off there. The default reads no body at all, so every request names its own bound.
  std::uint64_t body_limit = 0;
  // A stop request (the application is ending) wakes the exchange wherever it waits and ends it
  // within milliseconds, as HttpStage::Stopped.
  std::stop_token stop;
};

// Where an exchange failed: the client could not be set up; no reply head arrived (connection,
// TLS, a garbled head, a redirect that cannot be followed, the time limit before the head); the
// head of a good reply arrived and its body could not be read whole (or its trailers, counted
// with the heads before them, passed HEADER_BYTES_LIMIT); that body was longer than the request's
// bound; or a stop was requested before the exchange was over. A stopped exchange tells nothing
// of the site: it is neither unreachable nor answering badly.
enum class HttpStage { Build, Send, Body, BodyTooLarge, Stopped };

struct HttpFailure {
  HttpStage stage;
  // The client's one-line description, such as "error sending request for url (<address>)".
  std::string description;
};

struct HttpReply {
  int status = 0;
  // The whole body of a reply whose status lies in 200..299. The body of any other reply is not
  // read (nothing in the system looks at it) and stays empty.
  std::string body;
};

// The most bytes of header lines that one exchange takes in, counted over every line that curl
// hands on: every head (1xx, redirects, the reply's own) and the trailers after a chunked body.
// Past it the exchange fails as a body that cannot be read, because curl keeps every line it hands
// on and bounds only the heads itself (at 300 KB over the exchange, a send failure); this bound
// lies above curl's, so that a head too long still fails where curl refuses it.
inline constexpr std::uint64_t HEADER_BYTES_LIMIT = std::uint64_t{512} << 10;

// The client's descriptions. The send and redirect texts are followed by the address and ")".
inline constexpr std::string_view BUILDER_ERROR = "builder error";
inline constexpr std::string_view BODY_ERROR = "request or response body error";
inline constexpr std::string_view DECODE_ERROR = "error decoding response body";
inline constexpr std::string_view SEND_ERROR = "error sending request for url (";
inline constexpr std::string_view REDIRECT_ERROR = "error following redirect for url (";
// The description of a stopped exchange, which no one reads once the application has ended.
inline constexpr std::string_view STOPPED_ERROR =
    "the request was ended: the application is closing";
[[nodiscard]] std::string send_error_text(std::string_view url);
[[nodiscard]] std::string redirect_error_text(std::string_view target);

[[nodiscard]] bool is_success_status(int status);

// The scheme of an address as the client reads it, in small letters whatever case it was written
// in ("https" for "HTTPS://host"), or none when the client cannot read the address.
[[nodiscard]] std::optional<std::string> url_scheme(const std::string& url);

// Sends the request, follows up to 10 redirects and reads the whole reply up to its bound. The
// failure descriptions hold only valid UTF-8, whatever bytes the site's Location carried. The
// only headers of the caller's are the User-Agent and, with a JSON body, the Content-Type; curl
// adds Host, Accept: */* and, for a body, Content-Length.
[[nodiscard]] std::expected<HttpReply, HttpFailure> http_exchange(const HttpRequest& request);

}  // namespace murv
