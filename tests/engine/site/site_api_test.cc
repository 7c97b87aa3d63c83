/*
 * Tests the shared site layer: reading the base address from MURV_API_BASE, the table of
 * endpoints, status and failure texts, how client stages map to request stages, the headers sent,
 * downloads with their own texts, the mebibyte limit on record replies, concurrent requests and
 * the https-only switch on redirects. Table tests set the environment case by case; the rest run
 * against loopback sites, one of them speaking TLS with its own certificate.
 */
#include "engine/site/site_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "murv/build_config.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

using std::chrono::milliseconds;
using test::json_reply;
using test::LoopbackSite;
using test::redirect_reply;
using test::ScopedEnv;
using ::testing::ElementsAre;

// The base used whenever the environment gives nothing usable.
const std::string BUILT_IN = "https://" + std::string(SITE_HOST);
constexpr milliseconds LIMIT{20000};

TEST(SiteApi, BaseAddressComesFromTheEnvironmentWithoutTrailingSlashes) {
  struct Case {
    std::optional<std::string> value;
    std::string base;
    bool https_only;
  };
  // Unset, empty and slash-only values fall back to BUILT_IN; trailing slashes are trimmed;
  // https_only is true when the scheme reads as https in any case or with one slash, and false for
  // http; the padded address keeps its slash, as a space follows it, and counts as not https.
  const Case cases[] = {
      {std::nullopt, BUILT_IN, true},
      {"", BUILT_IN, true},
      {"///", BUILT_IN, true},
#ifndef _WIN32
      // Bytes that are not UTF-8, which only this system's environment can hold: Windows keeps
      // its variables as UTF-16 (a lone surrogate there is tested with the platform layer).
      {"\xFF\xFE", BUILT_IN, true},
#endif
      {"http://127.0.0.1:8080//", "http://127.0.0.1:8080", false},
      {"https://example.test/v1/", "https://example.test/v1", true},
      // The switch follows the scheme as the client reads the address: in any case, and with the
      // one slash that the client also takes for an https address.
      {"HTTPS://example.test", "HTTPS://example.test", true},
      {"HtTpS://example.test/", "HtTpS://example.test", true},
      {"https:/example.test", "https:/example.test", true},
      {"HTTP://127.0.0.1:8080", "HTTP://127.0.0.1:8080", false},
      // An address that the client cannot read fails when it is sent, whatever the switch.
      {" http://x/ ", " http://x/ ", false},
  };
  for (const Case& c : cases) {
    ScopedEnv env("MURV_API_BASE", c.value);
    const std::string shown = c.value ? "\"" + *c.value + "\"" : "unset";
    EXPECT_EQ(api_base(), c.base) << shown;
    // No body; only the address and the switch are checked here.
    const HttpRequest request = site_request_setup(SiteEndpoint::Latest, std::nullopt, LIMIT);
    EXPECT_EQ(request.url, c.base + "/api/client-mod/latest") << shown;
    EXPECT_EQ(request.https_only, c.https_only) << shown;
  }
}

TEST(SiteApi, EveryEndpointHasItsPathMethodAndTimeLimit) {
  struct Case {
    SiteEndpoint endpoint;
    std::string path;
    HttpMethod method;
    long seconds;
  };
  // Downloads get the longest limits (60 s and 120 s), the two POSTs the shortest (15 s), latest
  // 20 s.
  const Case cases[] = {
      {SiteEndpoint::Latest, "/api/client-mod/latest", HttpMethod::Get, 20},
      {SiteEndpoint::Download, "/api/client-mod/download", HttpMethod::Get, 60},
      {SiteEndpoint::UpdaterDownload, "/api/client-mod/updater/download", HttpMethod::Get, 120},
      {SiteEndpoint::LinkStatus, "/api/client-mod/link-status", HttpMethod::Post, 15},
      {SiteEndpoint::StreamHealth, "/api/client-mod/stream-health", HttpMethod::Post, 15},
  };
  // Unset, so each address must start with BUILT_IN.
  ScopedEnv env("MURV_API_BASE", std::nullopt);
  for (const Case& c : cases) {
    const SiteEndpointInfo& info = endpoint_info(c.endpoint);
    EXPECT_EQ(info.path, c.path);
    EXPECT_EQ(info.method, c.method) << c.path;
    EXPECT_EQ(info.time_limit.count(), c.seconds) << c.path;
    EXPECT_EQ(site_request_setup(c.endpoint, std::nullopt, LIMIT).url, BUILT_IN + c.path);
  }
  EXPECT_EQ(user_agent(), "Murv-Updater/0.3.0");
}

TEST(SiteApi, StatusesAreWrittenWithTheirReasonPhrase) {
  // Codes without a standard reason phrase, even 299 inside the success range, read "<unknown
  // status code>".
  const std::pair<int, std::string> cases[] = {
      {200, "200 OK"},
      {404, "404 Not Found"},
      {418, "418 I'm a teapot"},
      {422, "422 Unprocessable Entity"},
      {429, "429 Too Many Requests"},
      {451, "451 Unavailable For Legal Reasons"},
      {503, "503 Service Unavailable"},
      {511, "511 Network Authentication Required"},
      {299, "299 <unknown status code>"},
      {425, "425 <unknown status code>"},
      {599, "599 <unknown status code>"},
  };
  for (const auto& [status, text] : cases) {
    EXPECT_EQ(status_text(status), text);
  }
  // Puts the status text between the site-answered wording and a full stop.
  EXPECT_EQ(site_answered_text(502), "Сайт відповів 502 Bad Gateway.");
}

TEST(SiteApi, SharedFailureTexts) {
  const std::string prefix = "Немає звʼязку з " + std::string(SITE_HOST) + ": ";
  EXPECT_EQ(no_connection_prefix(), prefix);
  EXPECT_EQ(no_connection_text("builder error"), prefix + "builder error");
  EXPECT_EQ(bad_reply_text("link-status", DECODE_ERROR),
            "Погана відповідь link-status: error decoding response body");

  // A build failure is shown bare, a send failure after the no-connection prefix, both body stages
  // as a bad reply naming the endpoint, and a stop as STOPPED_ERROR alone.
  EXPECT_EQ(json_request_failure_text({SiteStage::Build, "builder error"}, "latest"),
            "builder error");
  EXPECT_EQ(json_request_failure_text({SiteStage::Send, "x"}, "latest"), prefix + "x");
  EXPECT_EQ(json_request_failure_text({SiteStage::Body, std::string(BODY_ERROR)}, "stream-health"),
            "Погана відповідь stream-health: request or response body error");
  EXPECT_EQ(json_request_failure_text({SiteStage::BodyTooLarge, std::string(BODY_ERROR)}, "latest"),
            "Погана відповідь latest: request or response body error");
  EXPECT_EQ(json_request_failure_text({SiteStage::Stopped, std::string(STOPPED_ERROR)}, "latest"),
            STOPPED_ERROR);
  // A failure in the client keeps its stage; a body too long is one that cannot be read.
  EXPECT_EQ(request_stage(SiteStage::Build), RequestStage::Build);
  EXPECT_EQ(request_stage(SiteStage::Send), RequestStage::Send);
  EXPECT_EQ(request_stage(SiteStage::Body), RequestStage::Body);
  EXPECT_EQ(request_stage(SiteStage::BodyTooLarge), RequestStage::Body);
  EXPECT_EQ(request_stage(SiteStage::Stopped), RequestStage::Stopped);
}

TEST(SiteApi, RequestsCarryOnlyTheUserAgentAndForAPostTheContentType) {
  LoopbackSite site;
  site.on("/api/client-mod/latest", json_reply("{}"));
  site.on("/api/client-mod/link-status", json_reply("{}"));
  // Two trailing slashes on the base still give the paths below with one slash.
  ScopedEnv env("MURV_API_BASE", site.base() + "//");

  auto get = site_request(SiteEndpoint::Latest);
  ASSERT_TRUE(get);
  auto post = site_request(SiteEndpoint::LinkStatus, R"({"ingestKey":"k"})");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->body, "{}");

  const auto requests = site.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].path, "/api/client-mod/latest");
  EXPECT_EQ(requests[0].user_agent, "Murv-Updater/0.3.0");
  // A GET carries no Content-Type or Content-Length; besides User-Agent only Accept and Host are
  // sent.
  EXPECT_THAT(requests[0].header_names, ElementsAre("Accept", "Host", "User-Agent"));
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].path, "/api/client-mod/link-status");
  EXPECT_EQ(requests[1].content_type, "application/json");
  EXPECT_EQ(requests[1].body, R"({"ingestKey":"k"})");
  EXPECT_THAT(requests[1].header_names,
              ElementsAre("Accept", "Content-Length", "Content-Type", "Host", "User-Agent"));
}

TEST(SiteApi, DownloadsGiveTheBodyOrTheirOwnTexts) {
  LoopbackSite site;
  ScopedEnv env("MURV_API_BASE", site.base());
  const std::string path = "/api/client-mod/download";
  // Each kind of failure takes its text from here: no_connection before the client's text,
  // bad_status before the status text and a full stop, too_large alone.
  const DownloadFailureTexts texts{
      .no_connection = "offline: ", .bad_status = "status ", .too_large = "too large"};
  const auto outcome = [&](test::ScriptedReply reply) {
    site.on(path, std::move(reply));
    Result<std::string> body =
        site_download(SiteEndpoint::Download, milliseconds(2000), 1000, texts);
    return body ? "body " + *body : body.error();
  };
  test::ScriptedReply cut = json_reply(std::string(1000, 'x'));
  cut.cut_after = 10;
  EXPECT_EQ(outcome(json_reply("bytes")), "body bytes");
  // One byte over the 1000-byte limit gives too_large, not a body error.
  EXPECT_EQ(outcome(json_reply(std::string(1001, 'x'))), "too large");
  EXPECT_EQ(outcome(json_reply("", 502)), "status 502 Bad Gateway.");
  // A cut body gives the client's body text as is, with no prefix from texts.
  EXPECT_EQ(outcome(cut), "request or response body error");

  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port());
  ScopedEnv unreachable("MURV_API_BASE", closed);
  EXPECT_EQ(site_download(SiteEndpoint::Download, milliseconds(2000), 1000, texts).error(),
            "offline: error sending request for url (" + closed + path + ")");
}

// Each of the three JSON requests reads at most a mebibyte of its reply.
TEST(SiteApi, RecordRequestsReadAtMostAMebibyte) {
  LoopbackSite site;
  ScopedEnv env("MURV_API_BASE", site.base());
  // The same limit is checked on each of the three record endpoints.
  for (const SiteEndpoint endpoint :
       {SiteEndpoint::Latest, SiteEndpoint::LinkStatus, SiteEndpoint::StreamHealth}) {
    const std::string path(endpoint_info(endpoint).path);
    for (const std::uint64_t length : {RECORD_BODY_LIMIT, RECORD_BODY_LIMIT + 1}) {
      // Spaces are not a record, but site_request returns the reply undecoded, so only the length
      // decides.
      site.on(path, json_reply(std::string(length, ' ')));
      const auto reply = site_request(endpoint, "{}");
      const bool whole = length <= RECORD_BODY_LIMIT;
      EXPECT_EQ(reply.has_value(), whole) << path << " " << length;
      // Checked only when the reply failed, so a wrong outcome above is reported once.
      if (!whole && !reply) {
        EXPECT_EQ(reply.error().stage, SiteStage::BodyTooLarge) << path;
      }
    }
  }
}

// Requests share nothing: many at once, each on its own thread and client, all get their reply.
TEST(SiteApi, RequestsRunSideBySide) {
  LoopbackSite site;
  site.on("/api/client-mod/stream-health", json_reply(R"({"alarm":false})"));
  ScopedEnv env("MURV_API_BASE", site.base());
  constexpr int COUNT = 16;
  std::vector<int> statuses(COUNT, 0);
  {
    std::vector<std::jthread> threads;
    for (int i = 0; i < COUNT; ++i) {
      threads.emplace_back([&statuses, i] {
        auto reply = site_request(SiteEndpoint::StreamHealth, "{\"n\":" + std::to_string(i) + "}");
        // -1 marks a failed request; each thread writes only its own slot.
        statuses[i] = reply ? reply->status : -1;
      });
    }
  }
  EXPECT_EQ(statuses, std::vector<int>(COUNT, 200));
  EXPECT_EQ(site.requests().size(), static_cast<std::size_t>(COUNT));
}

TEST(SiteApi, AnHttpsBaseThatCannotBeReachedIsASendFailure) {
  // Nothing listens on the port, so the failure comes while sending, and its description carries
  // the full address.
  const std::string base = "https://127.0.0.1:" + std::to_string(test::unused_loopback_port());
  ScopedEnv env("MURV_API_BASE", base);
  auto reply = site_request(SiteEndpoint::Latest, std::nullopt, milliseconds(2000));
  ASSERT_FALSE(reply);
  EXPECT_EQ(reply.error().stage, SiteStage::Send);
  EXPECT_EQ(reply.error().description,
            "error sending request for url (" + base + "/api/client-mod/latest)");
}

// The switch follows the base address: an https base refuses a redirect to plain http, with its
// scheme in small letters or in capitals alike (the client speaks TLS to both).
TEST(SiteApi, HttpsOnlyFollowsTheBaseAddress) {
  LoopbackSite tls(LoopbackSite::Transport::Https);
  LoopbackSite plain;
  tls.on("/api/client-mod/latest", redirect_reply(plain.url("/api/client-mod/latest")));
  plain.on("/api/client-mod/latest", json_reply("plain"));

  const auto exchange = [&](const std::string& base) {
    ScopedEnv env("MURV_API_BASE", base);
    HttpRequest request = site_request_setup(SiteEndpoint::Latest, std::nullopt, LIMIT);
    // Trusts the loopback site's certificate for this one request.
    request.extra_trusted_pem = tls.certificate_pem();
    return http_exchange(request);
  };
  // The base in small letters and in capitals both refuse the redirect to plain http.
  for (const std::string& base : {tls.base(), "HTTPS://127.0.0.1:" + std::to_string(tls.port())}) {
    auto refused = exchange(base);
    ASSERT_FALSE(refused) << base;
    EXPECT_EQ(refused.error().description,
              "error following redirect for url (" + plain.url("/api/client-mod/latest") + ")")
        << base;
  }
  // The TLS site saw both requests and the plain site none, so each redirect was refused before it
  // was followed.
  EXPECT_EQ(tls.requests().size(), 2u);
  EXPECT_TRUE(plain.requests().empty());
}

}  // namespace
}  // namespace murv
