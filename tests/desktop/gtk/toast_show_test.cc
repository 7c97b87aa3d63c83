// Toasts through libnotify to a fake notification server on the test's session bus.

#include <gtest/gtest.h>

#include <chrono>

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

constexpr const char* FAKE_SERVER = test::FAKE_NOTIFICATION_SERVER;
constexpr const char* SERVER_NAME = test::NOTIFICATIONS_NAME;

Toast silent_toast(const AppHandle& app, const std::string& body) {
  Toast toast(app);
  toast.title("Murv").body(body).sound("silent");
  return toast;
}

TEST(Toast, ReachesTheServerWithTitleBodyAppNameAndSoundHints) {
  Result<test::BusService> server = test::BusService::start(FAKE_SERVER, SERVER_NAME, {"record"});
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

// Each way in which a toast cannot be shown gives a failure text, and the call returns: no
// server, a server that refuses, a server that never answers.
TEST(Toast, FailsWithATextWhenNoServerShowsIt) {
  for (const char* mode : {"", "fail", "silent"}) {
    SCOPED_TRACE(std::string("server mode: ") + (*mode != '\0' ? mode : "no server"));
    std::optional<test::BusService> server;
    if (*mode != '\0') {
      Result<test::BusService> started = test::BusService::start(FAKE_SERVER, SERVER_NAME, {mode});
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

}  // namespace
}  // namespace murv::desktop
