// Toasts over the test's session bus to a fake notification server.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include <nlohmann/json.hpp>

#include "desktop/application.h"
#include "desktop/toast.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/notification_probe.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

Toast silent_toast(const AppHandle& app, const std::string& body) {
  Toast toast(app);
  toast.title("Murv").body(body).sound("silent");
  return toast;
}

TEST(Toast, ReachesTheServerWithTitleBodyAppNameAndSoundHints) {
  Result<test::BusService> server = test::start_notification_server({"record"});
  ASSERT_TRUE(server) << server.error();
  test::TestApp app;
  app.builder.toast_app_name("Murv");
  app.run([&](AppDriver& driver) {
    const Result<void> shown = silent_toast(driver.app(), "Вийшла нова версія").show();
    ASSERT_TRUE(shown) << shown.error();
    const nlohmann::json records = test::notification_records();
    ASSERT_EQ(records.size(), 1u) << records.dump();
    EXPECT_EQ(records[0]["app_name"], "Murv");
    EXPECT_EQ(records[0]["summary"], "Murv");
    EXPECT_EQ(records[0]["body"], "Вийшла нова версія");
    EXPECT_EQ(records[0]["hints"]["sound-name"], "silent");
    EXPECT_EQ(records[0]["hints"]["suppress-sound"], true);
  });
}

// A service that reads bodies as markup gets the body's text escaped, so that the names of the
// site's widgets show as they are; any other service gets the text as it stands.
TEST(Toast, BodyIsEscapedExactlyForAServiceThatReadsMarkup) {
  struct Case {
    const char* capabilities;
    const char* received;
  };
  const Case cases[] = {
      {"--capabilities=body,body-markup,sound", "«Q&amp;A» &lt;Cam&gt; в ефірі"},
      {"--capabilities=body,sound", "«Q&A» <Cam> в ефірі"},
      {"--capabilities=", "«Q&A» <Cam> в ефірі"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capabilities);
    Result<test::BusService> server = test::start_notification_server({"record", c.capabilities});
    ASSERT_TRUE(server) << server.error();
    test::TestApp().run([&](AppDriver& driver) {
      const Result<void> shown = silent_toast(driver.app(), "«Q&A» <Cam> в ефірі").show();
      ASSERT_TRUE(shown) << shown.error();
      const nlohmann::json records = test::notification_records();
      ASSERT_EQ(records.size(), 1u) << records.dump();
      EXPECT_EQ(records[0]["body"], std::string(c.received));
    });
  }
}

// A D-Bus string ends at a NUL and must be valid UTF-8, and markup refuses most C0 controls: each
// body reaches the service whole, with U+FFFD for what it cannot carry, the rest of the sentence
// after it.
TEST(Toast, BodiesWithControlsOrIllFormedBytesArriveWhole) {
  struct Case {
    const char* name;
    std::string body;
    std::string received;         // by a service that takes plain text
    std::string received_markup;  // by one that reads markup
  };
  const Case cases[] = {
      {"a NUL", std::string("«Main") + '\0' + "» в ефірі, але мод мовчить",
       "«Main\uFFFD» в ефірі, але мод мовчить", "«Main\uFFFD» в ефірі, але мод мовчить"},
      {"a NUL first", std::string(1, '\0') + ", зачекайте кілька секунд",
       "\uFFFD, зачекайте кілька секунд", "\uFFFD, зачекайте кілька секунд"},
      {"bell and escape", "0.3\x07.1 \x1B[31m & more", "0.3\uFFFD.1 \uFFFD[31m & more",
       "0.3\uFFFD.1 \uFFFD[31m &amp; more"},
      {"tab and line ends stay", "a\tb\nc\r\nd", "a\tb\nc\r\nd", "a\tb\nc\r\nd"},
      {"ill-formed bytes", "url (\xFF\xFE) <end>", "url (\uFFFD\uFFFD) <end>",
       "url (\uFFFD\uFFFD) &lt;end&gt;"},
  };
  for (const bool markup : {false, true}) {
    SCOPED_TRACE(markup ? "markup" : "plain text");
    Result<test::BusService> server = test::start_notification_server(
        {"record", markup ? "--capabilities=body,body-markup" : "--capabilities=body"});
    ASSERT_TRUE(server) << server.error();
    test::TestApp().run([&](AppDriver& driver) {
      for (const Case& c : cases) {
        const Result<void> shown = silent_toast(driver.app(), c.body).show();
        EXPECT_TRUE(shown) << c.name << ": " << (shown ? "" : shown.error());
      }
      const nlohmann::json records = test::notification_records();
      ASSERT_EQ(records.size(), std::size(cases)) << records.dump();
      for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(records[i]["body"], markup ? cases[i].received_markup : cases[i].received)
            << cases[i].name;
        EXPECT_EQ(records[i]["summary"], "Murv") << cases[i].name;
      }
    });
  }
}

// Each way in which a toast cannot be shown gives a failure text, and the call returns: no
// server, a server that refuses, a server that never answers.
TEST(Toast, FailsWithATextWhenNoServerShowsIt) {
  for (const char* mode : {"", "fail", "silent"}) {
    SCOPED_TRACE(std::string("server mode: ") + (*mode != '\0' ? mode : "no server"));
    std::optional<test::BusService> server;
    if (*mode != '\0') {
      Result<test::BusService> started = test::start_notification_server({mode});
      ASSERT_TRUE(started) << started.error();
      server.emplace(std::move(*started));
    }
    test::TestApp().run([&](AppDriver& driver) {
      const Result<void> shown = silent_toast(driver.app(), "body").show();
      ASSERT_FALSE(shown);
      EXPECT_FALSE(shown.error().empty());
      if (std::string_view(mode) == "silent") {
        EXPECT_NE(shown.error().find("did not answer"), std::string::npos) << shown.error();
        // The server leaves: the call that waits for it ends too, and so does the application.
        server.reset();
      }
    });
  }
}

// A service that takes toasts and never answers holds nothing at the application's end: the
// toasts in flight are dropped, and a worker that waits for one is answered at once. Both toasts
// would wait an hour for the answer, so the bounds below, a hang's, are far below the fault.
TEST(Toast, ToastsInFlightDoNotHoldTheApplicationsEnd) {
  constexpr std::chrono::hours ANSWER_WAIT{1};
  Result<test::BusService> server = test::start_notification_server({"silent"});
  ASSERT_TRUE(server) << server.error();
  auto worker_shown = std::make_shared<std::promise<Result<void>>>();
  std::future<Result<void>> worker = worker_shown->get_future();
  std::chrono::steady_clock::time_point exit_asked;
  const int code = test::TestApp().run([&](AppDriver& driver) {
    const AppHandle app = driver.app();
    ASSERT_TRUE(app.spawn([app, worker_shown, ANSWER_WAIT](std::stop_token) {
      worker_shown->set_value(silent_toast(app, "from a worker").show(ANSWER_WAIT));
    }));
    const Result<Result<void>> queued = app.run_on_main([&app, ANSWER_WAIT] {
      return silent_toast(app, "from the main thread").show(ANSWER_WAIT);
    });
    ASSERT_TRUE(queued && *queued);
    EXPECT_TRUE(test::wait_for([] { return test::notification_records().size() == 2; }));
    exit_asked = std::chrono::steady_clock::now();
  });
  EXPECT_EQ(code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - exit_asked, test::WAIT_BOUND);
  ASSERT_EQ(worker.wait_for(test::WAIT_BOUND), std::future_status::ready);
  const Result<void> shown = worker.get();
  EXPECT_EQ(shown ? "" : shown.error(), APP_ENDED);
}

}  // namespace
}  // namespace murv::desktop
