// The scripts that carry answers and events down to the page, in the real window: whatever bytes
// a reply's or an event's JSON text holds, the page hears it once, with U+FFFD in place of each
// ill-formed sequence.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/application.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"

namespace murv::desktop {
namespace {

using nlohmann::json;
using test::AppDriver;

// Ill-formed UTF-8 as outside texts bring it (a redirect's Location header, a file name), and
// what the page must receive for it: one U+FFFD per maximal ill-formed part.
struct OddBytes {
  const char* what;
  std::string bytes;
  std::string received;
};

const std::vector<OddBytes>& odd_bytes() {
  static const std::vector<OddBytes> cases = {
      {"bytes FF FE", "\xFF\xFE", "\uFFFD\uFFFD"},
      {"a lone continuation byte", "a\x80z", "a\uFFFDz"},
      {"a sequence cut short", "\xE2\x82", "\uFFFD"},
      {"a surrogate's bytes", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"an overlong slash", "\xC0\xAF", "\uFFFD\uFFFD"},
      {"a code point beyond Unicode", "\xF4\x90\x80\x80!", "\uFFFD\uFFFD\uFFFD\uFFFD!"},
      {"Cyrillic beside them", "Перевірка \xFF", "Перевірка \uFFFD"},
  };
  return cases;
}

// Answers at once on the main thread, so that the page hears the answers in the order of its
// calls: "odd_resolve" and "odd_reject" with the case's bytes inside the answer's JSON text,
// "echo" with its payload.
bool answer(CommandRequest& request) {
  const auto index = request.payload.value("case", std::size_t{0});
  const std::string& bytes = odd_bytes().at(index).bytes;
  if (request.name == "odd_resolve") {
    request.reply.resolve_json(R"({"error":")" + bytes + R"(","state":"error"})");
  } else if (request.name == "odd_reject") {
    request.reply.reject("Помилка: " + bytes);
  } else if (request.name == "echo") {
    request.reply.resolve(request.payload);
  } else {
    return false;
  }
  return true;
}

TEST(BridgeText, EveryCallSettlesOnceWhateverBytesItsAnswerHolds) {
  test::TestApp app;
  app.builder.invoke_handler(answer);
  app.run_on_page([](AppDriver& driver) {
    for (std::size_t i = 0; i < odd_bytes().size(); ++i) {
      const OddBytes& c = odd_bytes()[i];
      // Each call is followed by an echo: once the echo is back, the odd call's answer has been
      // run in the page before it, or was dropped.
      Result<json> outcomes = driver.js(
          "const outcomes = []; const record = (cmd) =>"
          " nativeBridge.core.invoke(cmd, { case: " +
          std::to_string(i) +
          " }).then((v) => outcomes.push([cmd, 'resolved', v]),"
          " (e) => outcomes.push([cmd, 'rejected', e]));"
          " record('odd_resolve'); record('odd_reject');"
          " await record('echo'); return outcomes;");
      ASSERT_TRUE(outcomes) << c.what << ": " << outcomes.error();
      EXPECT_EQ(*outcomes,
                json({{"odd_resolve", "resolved", {{"error", c.received}, {"state", "error"}}},
                      {"odd_reject", "rejected", "Помилка: " + c.received},
                      {"echo", "resolved", {{"case", i}}}}))
          << c.what;
    }
  });
}

TEST(BridgeText, EveryEventArrivesWhateverBytesItsPayloadHolds) {
  test::TestApp app;
  app.run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(
        driver.js("window.heard = [];"
                  " await nativeBridge.event.listen('status', (e) => heard.push(e.payload));"
                  " await nativeBridge.event.listen('marker', (e) => heard.push(e.payload));"));
    for (std::size_t i = 0; i < odd_bytes().size(); ++i) {
      const OddBytes& c = odd_bytes()[i];
      ASSERT_TRUE(driver.js("heard.length = 0;"));
      ASSERT_TRUE(driver.app().emit_json("status", R"({"error":")" + c.bytes + R"("})")) << c.what;
      ASSERT_TRUE(driver.app().emit("marker", i)) << c.what;
      // Events reach the page in the order they are sent: once the marker is there, the odd
      // event before it has been run, or was dropped.
      ASSERT_TRUE(driver.wait_until("return heard.at(-1) === " + std::to_string(i) + ";"))
          << c.what;
      Result<json> heard = driver.js("return heard;");
      ASSERT_TRUE(heard) << c.what << ": " << heard.error();
      EXPECT_EQ(*heard, json::array({json{{"error", c.received}}, i})) << c.what;
    }
  });
}

}  // namespace
}  // namespace murv::desktop
