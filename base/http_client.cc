#include "base/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <memory>
#include <stop_token>

#include "base/text.h"

namespace murv {
namespace {

constexpr long MAX_REDIRECTS = 10;
// The longest wait for the sockets in one round of the transfer. Nothing depends on it: curl
// shortens it to its own deadlines, and a stop wakes the wait at once.
constexpr int POLL_MS = 1000;
// How the certificate's revocation is judged. Only Schannel, the Windows build's TLS, asks the
// certificate's revocation servers; by default it fails every request when none of them answers,
// as behind many company proxies, VPNs and traffic accelerators. At best effort a certificate
// known to be revoked is still refused and one whose servers cannot be reached passes, as in
// Windows' own HTTP stacks. curl's OpenSSL, the Linux build's TLS, checks no revocation and leaves
// the option unread.
constexpr long SSL_OPTIONS = CURLSSLOPT_REVOKE_BEST_EFFORT;

// curl_global_init is not thread-safe; a function-local static runs it exactly once, whichever
// request comes first and from whatever thread.
bool curl_ready() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;
using Url = std::unique_ptr<CURLU, UrlDeleter>;
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

// What the reply heads said while curl worked through them: 1xx heads, redirects that curl
// follows by itself, and the final head of the reply.
struct Transfer {
  int status = 0;
  bool head_complete = false;
  std::string location;  // the Location of the head being read, as UTF-8 text
  std::optional<std::uint64_t> content_length;  // as the head being read announced it
  bool final_head = false;                      // the completed head is the reply's own
  bool failure_status = false;  // the reply's status is no success: its body is not read
  bool too_large = false;       // the body was refused for its length, announced or read
  std::string body;
  // Kept over the whole transfer:
  CURL* handle = nullptr;
  std::uint64_t body_limit = 0;
  bool https_only = false;
  long redirect_heads = 0;         // completed heads that asked for a redirect
  std::string redirect_target;     // the last one's Location, resolved (as sent when it cannot be)
  bool redirect_refused = false;   // that target does not parse or has a scheme not allowed
  std::uint64_t header_bytes = 0;  // every header line handed on so far, trailers included
  bool headers_too_long = false;   // those lines passed HEADER_BYTES_LIMIT
};

// An address as curl understands it, with its scheme in small letters.
struct Address {
  std::string text;
  std::string scheme;
};

// The address, resolved against `base` when one is given; none when it does not parse.
std::optional<Address> parsed_url(const std::string& text, const std::string* base = nullptr) {
  Url url(curl_url());
  if (!url ||
      (base != nullptr && curl_url_set(url.get(), CURLUPART_URL, base->c_str(), 0) != CURLUE_OK)) {
    return std::nullopt;
  }
  char* out = nullptr;
  if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK ||
      curl_url_get(url.get(), CURLUPART_URL, &out, CURLU_NO_DEFAULT_PORT) != CURLUE_OK) {
    return std::nullopt;
  }
  Address address{out, {}};
  curl_free(out);
  char* scheme = nullptr;
  if (curl_url_get(url.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  address.scheme = ascii_lower(scheme);
  curl_free(scheme);
  return address;
}

// Whether the client may connect to an address of this scheme: https always, http unless the
// request is https-only, nothing else. The same rule is given to curl; deciding it here as well
// tells a refused address from a site that answered with something that is no HTTP.
bool scheme_allowed(std::string_view scheme, bool https_only) {
  return scheme == "https" || (!https_only && scheme == "http");
}

// A text that curl keeps, as UTF-8: an address that came from the site may hold any bytes.
std::string info_text(CURL* handle, CURLINFO what) {
  char* text = nullptr;
  if (curl_easy_getinfo(handle, what, &text) != CURLE_OK || text == nullptr) {
    return {};
  }
  return utf8_lossy(text);
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  return line;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  return text;
}

// The status of a status line: exactly three digits after the version, then a blank or the end;
// 0 for anything else.
int status_of(std::string_view status_line) {
  const std::size_t space = status_line.find(' ');
  if (space == std::string_view::npos) {
    return 0;
  }
  const std::string_view rest = status_line.substr(space + 1);
  const bool three_digits =
      rest.size() >= 3 &&
      std::all_of(rest.begin(), rest.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }) &&
      (rest.size() == 3 || rest[3] == ' ');
  if (!three_digits) {
    return 0;
  }
  return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

// A Content-Length value: decimal digits only, within 64 bits.
std::optional<std::uint64_t> length_of(std::string_view value) {
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
  if (error != std::errc() || end != value.data() + value.size() || value.empty()) {
    return std::nullopt;
  }
  return length;
}

bool is_redirect(const Transfer& t) {
  return t.status >= 300 && t.status < 400 && !t.location.empty();
}

void on_head_end(Transfer& t) {
  t.head_complete = true;
  // curl follows every 3xx head with a Location by itself; 1xx heads only precede the reply.
  t.final_head = t.status >= 200 && !is_redirect(t);
  if (is_redirect(t)) {
    ++t.redirect_heads;
    const std::string origin = info_text(t.handle, CURLINFO_EFFECTIVE_URL);
    const std::optional<Address> target = parsed_url(t.location, &origin);
    t.redirect_target = target ? target->text : t.location;
    t.redirect_refused = !target || !scheme_allowed(target->scheme, t.https_only);
  }
  if (!t.final_head) {
    return;
  }
  if (!is_success_status(t.status)) {
    t.failure_status = true;
  } else if (t.content_length && *t.content_length > t.body_limit) {
    t.too_large = true;
  } else if (t.content_length) {
    t.body.reserve(static_cast<std::size_t>(*t.content_length));
  }
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  // curl keeps every line it hands on; returning short ends the transfer before it keeps more.
  t.header_bytes += length;
  if (t.header_bytes > HEADER_BYTES_LIMIT) {
    t.headers_too_long = true;
    return 0;
  }
  const std::string_view line = without_line_end(std::string_view(data, length));
  if (line.starts_with("HTTP/")) {
    // A new head: after a 1xx head or a redirect, nothing of the earlier one counts.
    Transfer next;
    next.handle = t.handle;
    next.body_limit = t.body_limit;
    next.https_only = t.https_only;
    next.redirect_heads = t.redirect_heads;
    next.redirect_target = std::move(t.redirect_target);
    next.redirect_refused = t.redirect_refused;
    next.header_bytes = t.header_bytes;
    next.status = status_of(line);
    t = std::move(next);
    return length;
  }
  if (t.head_complete || t.status == 0) {
    return length;  // trailers, or lines outside any head
  }
  if (line.empty()) {
    on_head_end(t);
    // Returning short stops the transfer: the body of a failed reply is never used, and one
    // announced longer than the bound is not read.
    return t.failure_status || t.too_large ? 0 : length;
  }
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) {
    return length;
  }
  const std::string_view name = line.substr(0, colon);
  const std::string_view value = trim_blanks(line.substr(colon + 1));
  if (ascii_iequals(name, "location")) {
    // The address goes into failure descriptions, which are text.
    t.location = utf8_lossy(value);
  } else if (ascii_iequals(name, "content-length")) {
    t.content_length = length_of(value);
  }
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  if (!t.final_head) {
    return length;
  }
  // A body without a Content-Length, or longer than it said, ends at the bound: returning short
  // ends the transfer before the piece is kept.
  if (length > t.body_limit - t.body.size()) {
    t.too_large = true;
    return 0;
  }
  t.body.append(data, length);
  return length;
}

HttpFailure send_failure(std::string description) {
  return HttpFailure{HttpStage::Send, std::move(description)};
}

// Turns a transfer that curl ended with an error into the client's failure (or, when the head of
// a failed reply came and the transfer was stopped there on purpose, into that reply).
std::expected<HttpReply, HttpFailure> classify(CURLcode code, CURL* handle, const Transfer& t,
                                               const std::string& url) {
  if (t.headers_too_long) {
    return std::unexpected(HttpFailure{HttpStage::Body, std::string(BODY_ERROR)});
  }
  if (t.final_head) {
    if (t.failure_status) {
      return HttpReply{t.status, {}};
    }
    if (t.too_large) {
      return std::unexpected(HttpFailure{HttpStage::BodyTooLarge, std::string(BODY_ERROR)});
    }
    return std::unexpected(HttpFailure{HttpStage::Body, std::string(BODY_ERROR)});
  }
  long followed = 0;
  curl_easy_getinfo(handle, CURLINFO_REDIRECT_COUNT, &followed);
  // The last complete head asked for a redirect and no later head began.
  const bool redirect_pending = t.head_complete && is_redirect(t);
  if (code == CURLE_TOO_MANY_REDIRECTS ||
      (redirect_pending && (followed < t.redirect_heads || t.redirect_refused))) {
    // A redirect that was not taken: one too many, a Location that cannot be used, or a target
    // that is refused (https-only, another scheme) before anything is connected.
    return std::unexpected(send_failure(redirect_error_text(t.redirect_target)));
  }
  if (followed > 0) {
    // A redirect was taken and its target could not be reached, or answered with no HTTP.
    return std::unexpected(
        send_failure(send_error_text(info_text(handle, CURLINFO_EFFECTIVE_URL))));
  }
  // The address was checked before anything was sent: whatever curl says now (no connection,
  // TLS, the time limit, a reply head that is no HTTP) is a failure to send.
  return std::unexpected(send_failure(send_error_text(url)));
}

// Sets every option of the exchange; false when curl refuses one.
bool configure(CURL* h, const HttpRequest& request, const std::string& url, curl_slist* headers,
               Transfer& t) {
  const long limit_ms = std::max<long>(1, static_cast<long>(request.time_limit.count()));
  const char* protocols = request.https_only ? "https" : "http,https";
  bool ok = curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
            // A handle let go while its host name is still looked up (a stop, the time limit)
            // would wait for curl's lookup thread until the system's lookup returns, seconds
            // behind a broken DNS server. With this the thread is left to end by itself, and
            // frees what it holds when it does.
            curl_easy_setopt(h, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SSL_OPTIONS, SSL_OPTIONS) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_USERAGENT, request.user_agent.c_str()) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, limit_ms) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_MAXREDIRS, MAX_REDIRECTS) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on_header) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HEADERDATA, &t) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on_body) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_WRITEDATA, &t) == CURLE_OK &&
            curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
  if (ok && request.method == HttpMethod::Post) {
    const std::string& body = request.json_body ? *request.json_body : std::string();
    ok = curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) ==
             CURLE_OK &&
         curl_easy_setopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str()) == CURLE_OK;
  }
  if (ok && request.extra_trusted_pem) {
    curl_blob blob{const_cast<char*>(request.extra_trusted_pem->data()),
                   request.extra_trusted_pem->size(), CURL_BLOB_COPY};
    ok = curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
  }
  return ok;
}

// Runs the transfer on the multi handle until it ends, waiting for its sockets between rounds.
// A stop wakes that wait from whichever thread requests it, so the transfer ends within
// milliseconds wherever it was: connecting, waiting for the head, or reading the body. Gives
// curl's result, or none when a stop was requested before the transfer was over.
std::optional<CURLcode> perform(CURLM* multi, CURL* easy, const std::stop_token& stop) {
  if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
    return CURLE_FAILED_INIT;
  }
  std::optional<CURLcode> result;
  {
    // Gone before the handles are: curl_multi_wakeup must not race their clean-up.
    const std::stop_callback wake(stop, [multi] { curl_multi_wakeup(multi); });
    for (;;) {
      int running = 0;
      const CURLMcode performed = curl_multi_perform(multi, &running);
      if (stop.stop_requested()) {
        break;
      }
      if (performed != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      if (running == 0) {
        int queued = 0;
        const CURLMsg* message = curl_multi_info_read(multi, &queued);
        result = message != nullptr && message->msg == CURLMSG_DONE ? message->data.result
                                                                    : CURLE_FAILED_INIT;
        break;
      }
      if (curl_multi_poll(multi, nullptr, 0, POLL_MS, nullptr) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
    }
  }
  curl_multi_remove_handle(multi, easy);
  return result;
}

HeaderList request_headers(const HttpRequest& request, bool& ok) {
  // "Expect:" keeps curl from asking for 100-continue before a large body.
  curl_slist* list = curl_slist_append(nullptr, "Expect:");
  ok = list != nullptr;
  if (ok && request.json_body) {
    curl_slist* longer = curl_slist_append(list, "Content-Type: application/json");
    ok = longer != nullptr;
    list = longer != nullptr ? longer : list;
  }
  return HeaderList(list);
}

}  // namespace

std::string send_error_text(std::string_view url) {
  return std::string(SEND_ERROR) + std::string(url) + ")";
}

std::string redirect_error_text(std::string_view target) {
  return std::string(REDIRECT_ERROR) + std::string(target) + ")";
}

bool is_success_status(int status) {
  return status >= 200 && status <= 299;
}

std::optional<std::string> url_scheme(const std::string& url) {
  std::optional<Address> address = parsed_url(url);
  if (!address) {
    return std::nullopt;
  }
  return std::move(address->scheme);
}

std::expected<HttpReply, HttpFailure> http_exchange(const HttpRequest& request) {
  const auto build_failure = [] {
    return std::unexpected(HttpFailure{HttpStage::Build, std::string(BUILDER_ERROR)});
  };
  const auto stopped = [] {
    return std::unexpected(HttpFailure{HttpStage::Stopped, std::string(STOPPED_ERROR)});
  };
  if (!curl_ready()) {
    return build_failure();
  }
  Easy handle(curl_easy_init());
  Multi multi(curl_multi_init());
  if (!handle || !multi) {
    return build_failure();
  }
  bool headers_ok = false;
  HeaderList headers = request_headers(request, headers_ok);
  if (!headers_ok) {
    return build_failure();
  }
  Transfer transfer;
  transfer.handle = handle.get();
  transfer.body_limit = request.body_limit;
  transfer.https_only = request.https_only;
  // An address that does not parse, or whose scheme the client refuses, fails when it is sent, as
  // any address the client cannot use; nothing is connected.
  const std::optional<Address> url = parsed_url(request.url);
  if (!url || !scheme_allowed(url->scheme, request.https_only)) {
    return std::unexpected(send_failure(std::string(BUILDER_ERROR)));
  }
  if (!configure(handle.get(), request, url->text, headers.get(), transfer)) {
    return build_failure();
  }
  // An exchange asked to stop before it began sends nothing.
  if (request.stop.stop_requested()) {
    return stopped();
  }
  const std::optional<CURLcode> code = perform(multi.get(), handle.get(), request.stop);
  if (!code) {
    return stopped();
  }
  if (*code != CURLE_OK) {
    return classify(*code, handle.get(), transfer, url->text);
  }
  if (!transfer.head_complete) {
    // curl ended without a whole head, which only a broken exchange does.
    return std::unexpected(send_failure(send_error_text(url->text)));
  }
  // A redirect that curl did not take is the reply itself; its body was not kept.
  return HttpReply{transfer.status, transfer.final_head ? std::move(transfer.body) : std::string()};
}

}  // namespace murv
