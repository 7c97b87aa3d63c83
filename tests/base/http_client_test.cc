#include "base/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "base/platform/text_encoding.h"
#include "tests/support/loopback_site.h"
#include "tests/support/raw_reply_server.h"
#include "tests/support/stalled_lookup.h"

namespace murv {
namespace {

using std::chrono::milliseconds;
using test::json_reply;
using test::LoopbackSite;
using test::redirect_reply;
using test::ScriptedReply;
using ::testing::ElementsAre;

// Long enough for any loopback exchange, short against the stalls below.
constexpr milliseconds LIMIT{20000};
constexpr milliseconds SHORT_LIMIT{1000};
constexpr milliseconds STALL{10000};
// A stall that only the site's end stops, and a bound that only a hang reaches.
constexpr std::chrono::hours ENDLESS_STALL{1};
constexpr std::chrono::minutes HANG_BOUND{2};
// The bodies of the tests' requests; well above every body they expect whole.
constexpr std::uint64_t BODY_LIMIT = 1 << 20;

HttpRequest get(std::string url, milliseconds limit = LIMIT) {
  HttpRequest request;
  request.url = std::move(url);
  request.user_agent = "Test-Agent/1";
  request.time_limit = limit;
  request.body_limit = BODY_LIMIT;
  return request;
}

std::string failure_of(const std::expected<HttpReply, HttpFailure>& result) {
  if (result) {
    return "reply " + std::to_string(result->status);
  }
  const char* stage = "?";
  switch (result.error().stage) {
    case HttpStage::Build:
      stage = "build";
      break;
    case HttpStage::Send:
      stage = "send";
      break;
    case HttpStage::Body:
      stage = "body";
      break;
    case HttpStage::BodyTooLarge:
      stage = "too large";
      break;
    case HttpStage::Stopped:
      stage = "stopped";
      break;
  }
  return std::string(stage) + ": " + result.error().description;
}

TEST(HttpClient, GetReadsTheWholeBodyAndSendsOnlyTheUserAgentOfItsOwn) {
  LoopbackSite site;
  site.on("/a", json_reply(std::string(100000, 'x')));
  auto reply = http_exchange(get(site.url("/a")));
  ASSERT_TRUE(reply) << failure_of(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, std::string(100000, 'x'));

  const auto requests = site.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].user_agent, "Test-Agent/1");
  EXPECT_EQ(requests[0].content_type, "");
  EXPECT_THAT(requests[0].header_names, ElementsAre("Accept", "Host", "User-Agent"));
}

TEST(HttpClient, PostSendsTheJsonBodyWithItsContentTypeAndNoExpect) {
  LoopbackSite site;
  site.on("/p", json_reply("{}"));
  HttpRequest request = get(site.url("/p"));
  request.method = HttpMethod::Post;
  request.json_body = std::string(R"({"ingestKey":")") + std::string(5000, 'k') + "\"}";
  auto reply = http_exchange(request);
  ASSERT_TRUE(reply) << failure_of(reply);

  const auto requests = site.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].content_type, "application/json");
  EXPECT_EQ(requests[0].body, *request.json_body);
  EXPECT_THAT(requests[0].header_names,
              ElementsAre("Accept", "Content-Length", "Content-Type", "Host", "User-Agent"));
}

TEST(HttpClient, FollowsRedirectsToAnotherPath) {
  LoopbackSite site;
  site.on("/old", redirect_reply("/new"));
  site.on("/new", json_reply("moved", 200));
  auto reply = http_exchange(get(site.url("/old")));
  ASSERT_TRUE(reply) << failure_of(reply);
  EXPECT_EQ(reply->body, "moved");
  const auto requests = site.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, "/new");
  EXPECT_EQ(requests[1].user_agent, "Test-Agent/1");
}

TEST(HttpClient, ReplyOutsideSuccessKeepsItsStatusAndLeavesTheBodyUnread) {
  LoopbackSite site;
  site.on("/gone", json_reply(R"({"error":"x"})", 503));
  ScriptedReply cut = json_reply(std::string(1000, 'x'), 404);
  cut.cut_after = 10;
  site.on("/cut", cut);
  ScriptedReply slow = json_reply(std::string(1000, 'x'), 404);
  slow.stall_in_body = STALL;
  site.on("/slow", slow);

  for (const char* path : {"/gone", "/cut", "/slow", "/unscripted"}) {
    auto reply = http_exchange(get(site.url(path)));
    ASSERT_TRUE(reply) << path << ": " << failure_of(reply);
    EXPECT_EQ(reply->status, std::string(path) == "/gone" ? 503 : 404) << path;
    EXPECT_EQ(reply->body, "") << path;
  }
}

TEST(HttpClient, FailuresBeforeTheHeadAreSendFailures) {
  LoopbackSite site;
  ScriptedReply stalled = json_reply("{}");
  stalled.stall_before_head = STALL;
  site.on("/stalled", stalled);
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port());

  struct Case {
    std::string url;
    std::string expected;
  };
  const Case cases[] = {
      {site.url("/stalled"), "send: error sending request for url (" + site.url("/stalled") + ")"},
      {closed + "/x", "send: error sending request for url (" + closed + "/x)"},
      {"not an address", "send: builder error"},
      {"", "send: builder error"},
      {"ftp://127.0.0.1/x", "send: builder error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failure_of(http_exchange(get(c.url, SHORT_LIMIT))), c.expected) << c.url;
  }
}

TEST(HttpClient, FailuresWhileTheBodyIsReadAreBodyFailures) {
  LoopbackSite site;
  ScriptedReply cut = json_reply(std::string(1000, 'x'));
  cut.cut_after = 100;
  site.on("/cut", cut);
  ScriptedReply cut_at_start = json_reply(std::string(1000, 'x'));
  cut_at_start.cut_after = 0;
  site.on("/empty-cut", cut_at_start);
  ScriptedReply slow = json_reply(std::string(1000, 'x'));
  slow.stall_in_body = STALL;
  site.on("/slow", slow);

  for (const char* path : {"/cut", "/empty-cut", "/slow"}) {
    EXPECT_EQ(failure_of(http_exchange(get(site.url(path), SHORT_LIMIT))),
              "body: request or response body error")
        << path;
  }
}

// Sends a GET to `url` with an hour's time limit, stops it 300 ms in, and gives how it ended. Only
// a bound against a hang is put on it: neither the site nor the time limit would end it.
std::string stopped_in_flight(const std::string& url) {
  std::stop_source stop;
  HttpRequest request = get(url, ENDLESS_STALL);
  request.stop = stop.get_token();
  std::jthread stopper([&] {
    std::this_thread::sleep_for(milliseconds(300));
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  const auto reply = http_exchange(request);
  EXPECT_LT(std::chrono::steady_clock::now() - started, HANG_BOUND) << url;
  return failure_of(reply);
}

// When the application ends, a request in flight ends with it instead of holding its thread for
// the rest of its time limit: before the head and while the body is read alike. It fails as
// stopped, which tells its caller nothing of the site. (How promptly it ends is measured by
// bench_http_stop.)
TEST(HttpClient, StopRequestEndsAnExchangeInFlight) {
  LoopbackSite site;
  ScriptedReply stalled = json_reply("{}");
  stalled.stall_before_head = ENDLESS_STALL;
  site.on("/stalled", stalled);
  ScriptedReply slow = json_reply(std::string(1000, 'x'));
  slow.stall_in_body = ENDLESS_STALL;
  site.on("/slow", slow);

  for (const char* path : {"/stalled", "/slow"}) {
    EXPECT_EQ(stopped_in_flight(site.url(path)), "stopped: " + std::string(STOPPED_ERROR)) << path;
  }
}

// A stop ends a request that is still looking up its host name (a broken or captive DNS server)
// at once: the lookup is left to end by itself. This program is linked with a lookup that stalls
// for one host name (tests/support/stalled_lookup.h), for longer than the bound against a hang.
TEST(HttpClient, StopRequestEndsAnExchangeStillLookingUpItsHost) {
  static_assert(test::STALLED_LOOKUP_TIME > HANG_BOUND);
  EXPECT_EQ(stopped_in_flight("http://" + std::string(test::STALLED_LOOKUP_HOST) + "/api"),
            "stopped: " + std::string(STOPPED_ERROR))
      << "a lookup of " << test::STALLED_LOOKUP_HOST << " that does not stall fails at once";
}

TEST(HttpClient, StoppedTokenSendsNothing) {
  LoopbackSite site;
  site.on("/a", json_reply("{}"));
  std::stop_source stop;
  stop.request_stop();
  HttpRequest request = get(site.url("/a"));
  request.stop = stop.get_token();
  EXPECT_EQ(failure_of(http_exchange(request)), "stopped: " + std::string(STOPPED_ERROR));
  EXPECT_TRUE(site.requests().empty());
}

// No more of a good reply's body is read than the request's bound: a longer body fails as too
// large, whether its head announces it (then nothing of it is read: the stalled body below would
// otherwise run into the time limit) or it grows past the bound without a length.
TEST(HttpClient, ReadsNoBodyPastItsBound) {
  LoopbackSite site;
  const std::string at_bound(BODY_LIMIT, 'x');
  site.on("/at-bound", json_reply(at_bound));
  site.on("/one-more", json_reply(at_bound + "x"));
  ScriptedReply announced = json_reply("{\"a\":[");
  announced.announced_length = std::uint64_t{1} << 30;
  announced.stall_in_body = ENDLESS_STALL;
  site.on("/announced", announced);
  ScriptedReply endless = json_reply(std::string(64 << 10, ' '));
  endless.endless = true;
  site.on("/endless", endless);
  site.on("/empty", json_reply(""));
  ScriptedReply failed = json_reply(at_bound + "x", 500);
  site.on("/failed", failed);

  struct Case {
    const char* path;
    std::uint64_t limit;
    std::string expected;
  };
  const Case cases[] = {
      {"/at-bound", BODY_LIMIT, "reply 200"},
      {"/one-more", BODY_LIMIT, "too large: request or response body error"},
      {"/announced", BODY_LIMIT, "too large: request or response body error"},
      {"/endless", BODY_LIMIT, "too large: request or response body error"},
      {"/empty", 0, "reply 200"},
      {"/at-bound", 0, "too large: request or response body error"},
      {"/failed", 1, "reply 500"},
  };
  for (const Case& c : cases) {
    HttpRequest request = get(site.url(c.path));
    request.body_limit = c.limit;
    const auto reply = http_exchange(request);
    EXPECT_EQ(failure_of(reply), c.expected) << c.path << " within " << c.limit;
    if (reply && reply->status == 200) {
      EXPECT_EQ(reply->body.size(), c.path == std::string("/at-bound") ? BODY_LIMIT : 0u) << c.path;
    }
  }
}

// A reply whose head is no HTTP is a site that answered badly, not an address the client refused.
TEST(HttpClient, AGarbledReplyHeadIsASendFailure) {
  const char* heads[] = {
      "HELLO THERE\r\n\r\n",
      "a body without any head, as HTTP/0.9 answers\n",
      "HTTP/1.1 2000 OK\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 -200 OK\r\nContent-Length: 0\r\n\r\n",
      "HTTP/1.1 20 OK\r\nContent-Length: 0\r\n\r\n",
  };
  for (const char* head : heads) {
    test::RawReplyServer server(head);
    const std::string url = server.url("/api");
    EXPECT_EQ(failure_of(http_exchange(get(url))),
              "send: error sending request for url (" + url + ")")
        << head;
  }
}

// `line` repeated to at least `bytes` bytes.
std::string lines(std::string_view line, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) {
    text += line;
  }
  return text;
}

// Header lines count against one bound for the whole exchange, the trailers after a chunked body
// included, which curl would otherwise keep without end: past it the exchange fails as a body
// error, however the lines are split between heads and trailers. A head without end still fails
// before the reply is whole, at curl's own bound. The time limit is an hour: only the bounds end
// the replies without end.
TEST(HttpClient, HeaderLinesAreBoundedOverTheWholeExchange) {
  const std::string chunked =
      "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n";
  const std::string continued =
      "HTTP/1.1 100 Continue\r\n" + lines("X-C: c\r\n", 200 << 10) + "\r\n";
  const std::string body_error = "body: " + std::string(BODY_ERROR);
  struct Case {
    const char* name;
    std::string reply;
    std::string repeated;  // sent after the reply without end
    std::string expected;  // "send" stands for the send failure at the server's address
  };
  const Case cases[] = {
      {"trailers within the bound", chunked + "X-T: t\r\n\r\n", "", "reply 200"},
      {"trailers that end past the bound",
       chunked + lines("X-T: t\r\n", HEADER_BYTES_LIMIT) + "\r\n", "", body_error},
      {"a 1xx head and trailers, each within the bound, together past it",
       continued + chunked + lines("X-T: t\r\n", 400 << 10) + "\r\n", "", body_error},
      {"a head without end", "HTTP/1.1 200 OK\r\n", lines("X-H: h\r\n", 64 << 10), "send"},
      {"1xx heads without end", "", lines("HTTP/1.1 100 Continue\r\n\r\n", 64 << 10), "send"},
      {"short trailers without end", chunked, lines("X-T: t\r\n", 64 << 10), body_error},
      {"long trailer lines without end", chunked, "X-T: " + std::string(8000, 't') + "\r\n",
       body_error},
  };
  for (const Case& c : cases) {
    test::RawReplyServer server(c.reply, c.repeated);
    const std::string url = server.url("/api");
    const auto reply = http_exchange(get(url, ENDLESS_STALL));
    const std::string expected =
        c.expected == "send" ? "send: error sending request for url (" + url + ")" : c.expected;
    EXPECT_EQ(failure_of(reply), expected) << c.name;
    if (reply) {
      EXPECT_EQ(reply->body, "{}") << c.name;
    }
  }
}

// The site's Location goes into the failure descriptions, which are text whatever bytes it held.
TEST(HttpClient, ALocationThatIsNotUtf8GivesATextDescription) {
  const char* heads[] = {
      // A target of another scheme, refused as it stands.
      "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/\xFF\xFE\r\nContent-Length: 0\r\n\r\n",
      // A path on the same server, which answers with the same redirect until there are too many.
      "HTTP/1.1 302 Found\r\nLocation: /\xFF\xFE\r\nContent-Length: 0\r\n\r\n",
      // An address that does not parse.
      "HTTP/1.1 302 Found\r\nLocation: http://[\xFF\xFE\r\nContent-Length: 0\r\n\r\n",
  };
  for (const char* head : heads) {
    test::RawReplyServer server(head);
    const auto reply = http_exchange(get(server.url("/api")));
    ASSERT_FALSE(reply) << head;
    EXPECT_EQ(reply.error().stage, HttpStage::Send) << head;
    EXPECT_TRUE(reply.error().description.starts_with(REDIRECT_ERROR)) << reply.error().description;
    EXPECT_TRUE(is_valid_utf8(reply.error().description)) << reply.error().description;
  }
}

TEST(HttpClient, RedirectsThatCannotBeFollowedNameTheirTarget) {
  LoopbackSite site;
  site.on("/loop", redirect_reply("/loop"));
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port());
  site.on("/away", redirect_reply(closed + "/there"));
  site.on("/ftp", redirect_reply("ftp://127.0.0.1/file"));
  site.on("/bad", redirect_reply("http://[bad"));
  site.on("/blank", redirect_reply(""));

  EXPECT_EQ(failure_of(http_exchange(get(site.url("/loop")))),
            "send: error following redirect for url (" + site.url("/loop") + ")");
  EXPECT_EQ(failure_of(http_exchange(get(site.url("/ftp")))),
            "send: error following redirect for url (ftp://127.0.0.1/file)");
  EXPECT_EQ(failure_of(http_exchange(get(site.url("/bad")))),
            "send: error following redirect for url (http://[bad)");
  // Without a Location there is nothing to follow: the redirect is the reply.
  EXPECT_EQ(failure_of(http_exchange(get(site.url("/blank")))), "reply 302");
  // A target that is refused when connecting is a send failure at that target.
  EXPECT_EQ(failure_of(http_exchange(get(site.url("/away"), SHORT_LIMIT))),
            "send: error sending request for url (" + closed + "/there)");
}

TEST(HttpClient, HttpsOnlyRefusesAPlainFirstAddressBeforeConnecting) {
  LoopbackSite site;
  site.on("/a", json_reply("{}"));
  HttpRequest request = get(site.url("/a"));
  request.https_only = true;
  EXPECT_EQ(failure_of(http_exchange(request)), "send: builder error");
  EXPECT_TRUE(site.requests().empty());
}

class HttpClientTls : public ::testing::Test {
 protected:
  HttpRequest trusted(const std::string& path, bool https_only) {
    HttpRequest request = get(tls_.url(path));
    request.https_only = https_only;
    request.extra_trusted_pem = tls_.certificate_pem();
    return request;
  }

  LoopbackSite tls_{LoopbackSite::Transport::Https};
  LoopbackSite plain_;
};

TEST_F(HttpClientTls, HttpsOnlyRefusesARedirectToPlainHttp) {
  tls_.on("/a", json_reply("secure"));
  tls_.on("/down", redirect_reply(plain_.url("/b")));
  plain_.on("/b", json_reply("plain"));

  auto secure = http_exchange(trusted("/a", true));
  ASSERT_TRUE(secure) << failure_of(secure);
  EXPECT_EQ(secure->body, "secure");

  EXPECT_EQ(failure_of(http_exchange(trusted("/down", true))),
            "send: error following redirect for url (" + plain_.url("/b") + ")");
  EXPECT_TRUE(plain_.requests().empty());

  auto followed = http_exchange(trusted("/down", false));
  ASSERT_TRUE(followed) << failure_of(followed);
  EXPECT_EQ(followed->body, "plain");
}

TEST_F(HttpClientTls, AnUntrustedCertificateIsASendFailure) {
  tls_.on("/a", json_reply("secure"));
  HttpRequest request = get(tls_.url("/a"));
  request.https_only = true;
  EXPECT_EQ(failure_of(http_exchange(request)),
            "send: error sending request for url (" + tls_.url("/a") + ")");
}

}  // namespace
}  // namespace murv
