/*
 * Tests fetch_latest against a loopback site whose reply on the latest path is scripted for each
 * case, with MURV_API_BASE pointed at that site. described() turns each result into "ok <version>"
 * or "<stage>: <text>", so one string comparison checks both the stage a failure lands in and the
 * text it carries. The cases cover statuses, cut and stalled bodies, decoding and field checks,
 * the mebibyte read limit, a followed redirect, a stop request and send failures. Every case is
 * fetched with SHORT_LIMIT, so each stall is set to outlast it.
 */
#include "engine/site/fetch_latest.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "engine/site/site_api.h"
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
using test::ScriptedReply;

// The path fetch_latest asks for under the base; a reply registered on any other path is only read
// through a redirect.
constexpr std::string_view PATH = "/api/client-mod/latest";
// Short against the stalls, long for a loopback exchange.
constexpr milliseconds SHORT_LIMIT{1000};
// Ten times SHORT_LIMIT, so a stalled reply always meets the time limit before it would go on.
constexpr milliseconds STALL{10000};

// Builds a record whose size is always 0; sha256_member carries its own trailing comma or is empty
// to leave sha256 out, e.g. latest_body("1.0", "") gives {"version":"1.0","size":0}.
std::string latest_body(const std::string& version, const std::string& sha256_member) {
  return R"({"version":")" + version + R"(",)" + sha256_member + R"("size":0})";
}

// Ends in a comma so that it slots into latest_body before "size".
std::string sha_member(std::size_t length, char digit = 'a') {
  return R"("sha256":")" + std::string(length, digit) + R"(",)";
}

// Returns "?" only for a value outside the listed enumerators.
std::string stage_name(RequestStage stage) {
  switch (stage) {
    case RequestStage::Build:
      return "build";
    case RequestStage::Send:
      return "send";
    case RequestStage::Body:
      return "body";
    case RequestStage::Status:
      return "status";
    case RequestStage::Decode:
      return "decode";
    case RequestStage::Stopped:
      return "stopped";
  }
  return "?";
}

// "ok <version>", or the failure's stage and text as "<stage>: <text>".
std::string described(const RequestResult<Latest>& latest) {
  // On failure both the stage and the text are shown, so a case fails if either differs.
  return latest ? "ok " + latest->version
                : stage_name(latest.error().stage) + ": " + latest.error().text;
}

// A good record of exactly `length` bytes: `members`, then one member of another name whose
// array takes up the rest.
std::string record_of_length(const std::string& members, std::size_t length) {
  // The loop adds ",0" while the result still fits with the closing "]}", which leaves a gap of 0
  // or 1 byte that the spaces fill; e.g. a gap of one gives a single space before "]}".
  std::string body = "{" + members + R"("padding":[0)";
  const std::string end = "]}";
  while (body.size() + 2 + end.size() <= length) {
    body += ",0";
  }
  body.append(length - body.size() - end.size(), ' ');
  return body + end;
}

class FetchLatest : public ::testing::Test {
 protected:
  // Registers the reply before each fetch, so every case in a loop is read from its own reply.
  std::string outcome(ScriptedReply reply) {
    site_.on(PATH, std::move(reply));
    return described(fetch_latest(SHORT_LIMIT));
  }

  LoopbackSite site_;
  // Declared after site_, so site_.base() is ready when this member is built.
  ScopedEnv base_{"MURV_API_BASE", site_.base()};
};

TEST_F(FetchLatest, GivesTheReleaseAsRead) {
  site_.on(PATH, json_reply(R"({"version":"0.3.1","sha256":")" + std::string(64, 'F') +
                            R"(","size":12,"sizeLabel":"12 B","updater":null})"));
  // Called without a limit, so the default time limit applies here.
  auto latest = fetch_latest();
  ASSERT_TRUE(latest) << latest.error().text;
  EXPECT_EQ(latest->version, "0.3.1");
  EXPECT_EQ(latest->sha256, std::string(64, 'F'));
  EXPECT_EQ(latest->size, 12u);
  EXPECT_EQ(latest->sizeLabel, "12 B");
  // An updater given as null reads as an empty updater.
  EXPECT_FALSE(latest->updater);
  // A single recorded request shows the fetch is neither retried nor preceded by another call.
  ASSERT_EQ(site_.requests().size(), 1u);
  EXPECT_EQ(site_.requests()[0].method, "GET");
}

TEST_F(FetchLatest, TextsByTheStepThatFails) {
  const std::string good = latest_body("1.0", sha_member(64));
  // A 404 cut after three bytes still gives the 404 text, since the status is judged without the
  // body.
  ScriptedReply cut_404 = json_reply(std::string(100, ' '), 404);
  cut_404.cut_after = 3;
  ScriptedReply cut = json_reply(good);
  cut.cut_after = 5;
  ScriptedReply slow_body = json_reply(good);
  // A body that stalls past SHORT_LIMIT gives the same body text as one that is cut off.
  slow_body.stall_in_body = STALL;

  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string expected;
  };
  // Any non-2xx status gives a text from the status alone; a missing size, a repeated member, text
  // after the record or an empty body fail decoding; an empty version is reported before sha256 is
  // looked at; sha256 must be exactly 64 characters but need not be hex; a version of one space
  // passes, as only an empty one is refused.
  const Case cases[] = {
      {"404 with a body", json_reply(good, 404), "status: Файл мода ще не викладено на сайті."},
      {"404 cut off", cut_404, "status: Файл мода ще не викладено на сайті."},
      {"503", json_reply(good, 503), "status: Сайт відповів 503 Service Unavailable."},
      {"418", json_reply("", 418), "status: Сайт відповів 418 I'm a teapot."},
      {"599", json_reply("", 599), "status: Сайт відповів 599 <unknown status code>."},
      {"body cut off", cut, "body: Погана відповідь latest: request or response body error"},
      {"body stalls", slow_body, "body: Погана відповідь latest: request or response body error"},
      {"no size", json_reply(R"({"version":"1.0","sha256":null})"),
       "decode: Погана відповідь latest: error decoding response body"},
      {"version twice", json_reply(R"({"version":"1","version":"1","size":0})"),
       "decode: Погана відповідь latest: error decoding response body"},
      {"text after", json_reply(good + "x"),
       "decode: Погана відповідь latest: error decoding response body"},
      {"empty body", json_reply(""),
       "decode: Погана відповідь latest: error decoding response body"},
      {"empty version, no sha256", json_reply(latest_body("", "")),
       "decode: Сайт не віддав версію мода."},
      {"empty version, good sha256", json_reply(latest_body("", sha_member(64))),
       "decode: Сайт не віддав версію мода."},
      {"no sha256", json_reply(latest_body("1.0", "")), "decode: Сайт не віддав SHA-256."},
      {"sha256 null", json_reply(latest_body("1.0", R"("sha256":null,)")),
       "decode: Сайт не віддав SHA-256."},
      {"63 digits", json_reply(latest_body("1.0", sha_member(63))),
       "decode: Сайт не віддав SHA-256."},
      {"65 digits", json_reply(latest_body("1.0", sha_member(65))),
       "decode: Сайт не віддав SHA-256."},
      {"64 non-hex", json_reply(latest_body("1.0", sha_member(64, 'z'))), "ok 1.0"},
      {"blank version", json_reply(latest_body(" ", sha_member(64))), "ok  "},
      {"size 0", json_reply(good), "ok 1.0"},
      {"redirected", redirect_reply("/elsewhere"), "ok 2.0"},
  };
  // The redirected case follows to this path, so it needs a reply of its own.
  site_.on("/elsewhere", json_reply(latest_body("2.0", sha_member(64))));
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.reply), c.expected) << c.name;
  }
}

// No more than a mebibyte of the reply is read: a longer record, good as it may be, or a body
// without end is a body that cannot be read.
TEST_F(FetchLatest, ReadsAtMostAMebibyte) {
  // Ends in a comma, as record_of_length puts its padding member straight after.
  const std::string members = R"("version":"1.0",)" + sha_member(64) + R"("size":0,)";
  ScriptedReply endless = json_reply(std::string(64 << 10, ' '));
  // The body never ends, so only the read limit can stop it.
  endless.endless = true;
  struct Case {
    const char* name;
    ScriptedReply reply;
    std::string expected;
  };
  const Case cases[] = {
      {"a record of a mebibyte", json_reply(record_of_length(members, RECORD_BODY_LIMIT)),
       "ok 1.0"},
      {"a record one byte longer", json_reply(record_of_length(members, RECORD_BODY_LIMIT + 1)),
       "body: Погана відповідь latest: request or response body error"},
      {"a body without end", endless,
       "body: Погана відповідь latest: request or response body error"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.reply), c.expected) << c.name;
  }
}

// A request that the application's end stopped says nothing of the site: it is neither a send
// failure (which makes the site offline) nor a bad reply.
TEST_F(FetchLatest, AStoppedRequestIsItsOwnStage) {
  // The site keeps the request open without answering, so only the stop can end it.
  site_.hold(PATH);
  std::stop_source stop;
  // Waits until the site has recorded the request, so the stop comes while the request is in
  // flight and not before it is sent.
  std::jthread stopper([&] {
    while (site_.requests().empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop.request_stop();
  });
  // Ten minutes, so the time limit cannot end the request before the stop does.
  EXPECT_EQ(described(fetch_latest(std::chrono::minutes(10), stop.get_token())),
            "stopped: " + std::string(STOPPED_ERROR));
}

TEST_F(FetchLatest, SendFailuresGiveTheNoConnectionText) {
  const std::string prefix = "Немає звʼязку з " + std::string(SITE_HOST) + ": ";
  ScriptedReply stalled = json_reply("{}");
  // A stall before the headers that outlasts SHORT_LIMIT counts as a send failure, not a body one.
  stalled.stall_before_head = STALL;
  EXPECT_EQ(outcome(stalled),
            "send: " + prefix + "error sending request for url (" + site_.url(PATH) + ")");

  // A loopback port with nothing listening makes the connection itself fail.
  const std::string closed = "http://127.0.0.1:" + std::to_string(test::unused_loopback_port());
  {
    ScopedEnv unreachable("MURV_API_BASE", closed);
    EXPECT_EQ(
        described(fetch_latest(SHORT_LIMIT)),
        "send: " + prefix + "error sending request for url (" + closed + std::string(PATH) + ")");
  }
  {
    // A base the client cannot parse gives "builder error", yet it is still put in the send stage
    // with the no-connection text.
    ScopedEnv unusable("MURV_API_BASE", "not an address");
    EXPECT_EQ(described(fetch_latest(SHORT_LIMIT)), "send: " + prefix + "builder error");
  }
}

}  // namespace
}  // namespace murv
