/*
 * Tests fetch_stream_health against a loopback site: one case checks the POST it sends and the
 * record it decodes, a table maps each failure to its text, and a stall past the limit must give
 * the no-connection text. Failures here come back as plain text with no stage.
 */
#include "engine/site/fetch_stream_health.h"

#include <gtest/gtest.h>

#include "engine/site/site_api.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

using namespace std::chrono_literals;
using test::json_reply;

// The only path registered on the site, so each case replaces its reply.
constexpr char STREAM_PATH[] = "/api/client-mod/stream-health";

// A good reply longer than a mebibyte: the silence of a widget-less alarm, padded with a member
// of another name.
std::string oversized_reply() {
  // The padding string alone is RECORD_BODY_LIMIT bytes, so the whole body, still valid JSON, is
  // longer than the limit.
  std::string body = R"({"alarm":true,"padding":")";
  body.append(RECORD_BODY_LIMIT, 'x');
  return body + R"("})";
}

test::ScriptedReply endless_reply() {
  // A 64 KiB chunk marked endless, so the body never finishes and only the read limit ends it.
  test::ScriptedReply reply = json_reply(std::string(64 << 10, ' '));
  reply.endless = true;
  return reply;
}

class FetchStreamHealth : public ::testing::Test {
 protected:
  test::LoopbackSite site_;
  test::ScopedEnv base_{"MURV_API_BASE", site_.base()};
};

TEST_F(FetchStreamHealth, PostsTheKeyAndReadsTheReply) {
  site_.on(STREAM_PATH, json_reply(R"({"alarm":true,"onAir":2,"modSilentSec":95,)"
                                   R"("widgets":[{"name":"A"},{}]})"));
  // modSeenSec is absent and the second widget has no name; both read as nullopt rather than
  // failing.
  const Result<StreamHealth> health = fetch_stream_health("key-1", 5s);
  ASSERT_TRUE(health) << health.error();
  EXPECT_TRUE(health->alarm);
  EXPECT_EQ(health->onAir, 2u);
  EXPECT_EQ(health->modSilentSec, 95u);
  EXPECT_EQ(health->modSeenSec, std::nullopt);
  ASSERT_EQ(health->widgets.size(), 2u);
  EXPECT_EQ(health->widgets[1].name, std::nullopt);

  const test::RecordedRequest request = site_.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, STREAM_PATH);
  // The key is sent as the whole JSON body, with nothing else in it.
  EXPECT_EQ(request.body, R"({"ingestKey":"key-1"})");
  EXPECT_EQ(request.content_type, "application/json");
  EXPECT_EQ(request.user_agent, "Murv-Updater/0.3.0");
}

TEST_F(FetchStreamHealth, NamesEachFailure) {
  struct Case {
    const char* name;
    test::ScriptedReply reply;
    std::string text;
  };
  const Case cases[] = {
      {"a status outside 200..299", json_reply("{}", 503),
       "Сайт відповів 503 Service Unavailable."},
      {"not a StreamHealth", json_reply(R"({"alarm":null})"),
       "Погана відповідь stream-health: error decoding response body"},
      {"not JSON", json_reply("alarm"),
       "Погана відповідь stream-health: error decoding response body"},
      {"a good reply over a mebibyte", json_reply(oversized_reply()),
       "Погана відповідь stream-health: request or response body error"},
      {"a body without end", endless_reply(),
       "Погана відповідь stream-health: request or response body error"},
  };
  for (const Case& c : cases) {
    site_.on(STREAM_PATH, c.reply);
    const Result<StreamHealth> health = fetch_stream_health("key-1", 5s);
    ASSERT_FALSE(health) << c.name;
    EXPECT_EQ(health.error(), c.text) << c.name;
  }
}

TEST_F(FetchStreamHealth, NoReplyWithinTheLimitIsNoConnection) {
  test::ScriptedReply stalled = json_reply("{}");
  stalled.stall_before_head = 10s;
  site_.on(STREAM_PATH, stalled);
  // A 300 ms limit against a 10 s stall; only the prefix is checked, as the rest of the text
  // carries the request's address.
  const Result<StreamHealth> health = fetch_stream_health("key-1", 300ms);
  ASSERT_FALSE(health);
  EXPECT_TRUE(health.error().starts_with(no_connection_prefix())) << health.error();
}

}  // namespace
}  // namespace murv
