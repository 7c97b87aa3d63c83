// toast_if_hidden: a toast (and the bell when asked) only while the window `main` is hidden.

#include "shell/toasts.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "desktop/application.h"
#include "shell/facilities.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/notification_probe.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/tray_probe.h"
#include "tests/support/bus_service.h"

namespace murv::shell {
namespace {

using test::AppDriver;

std::size_t recorded_count() {
  return test::notification_records().size();
}

TEST(ToastIfHidden, ToastsAndRingsOnlyWhileTheWindowIsHidden) {
  Result<test::BusService> server = test::start_notification_server();
  ASSERT_TRUE(server) << server.error();
  test::TestApp app;
  register_facilities(app.builder);
  app.run_on_page([&](AppDriver& driver) {
    ASSERT_TRUE(
        driver.js("window.bells = 0; await nativeBridge.event.listen('play-bell', "
                  "() => { window.bells += 1; }); return true;"));
    toast_if_hidden(driver.app(), "visible", true);
    ASSERT_TRUE(driver.main_window().hide());
    toast_if_hidden(driver.app(), "hidden, no bell", false);
    toast_if_hidden(driver.app(), "hidden, bell", true);
    EXPECT_EQ(recorded_count(), 2u);
    EXPECT_TRUE(driver.wait_until("return window.bells === 1;"));
    // A later bell would have arrived by the time this round trip through the page returns.
    EXPECT_EQ(driver.js("return window.bells;").value_or(nullptr), 1);
  });
}

// An outside text in a toast body: isolated, fit for display and bounded; an empty one stays
// empty, so that an empty name still shows as an empty pair of guillemets.
TEST(Isolated, WrapsTheOutsideTextBetweenTheIsolates) {
  struct Case {
    const char* name;
    std::string outside;
    std::string inserted;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"a version", "0.3.1", "\u20680.3.1\u2069"},
      {"a right-to-left override", "\u202EMain", "\u2068\u202EMain\u2069"},
      {"a NUL", std::string("Main\0", 5), "\u2068Main\uFFFD\u2069"},
      {"a package's version of a megabyte", std::string(1 << 20, '9'),
       "\u2068" + std::string(TOAST_INSERT_MAX_BYTES - 3, '9') + "\u2026\u2069"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isolated(c.outside), c.inserted) << c.name;
  }
}

TEST(ToastSetters, GiveTheTitleAndTheSilentSound) {
  test::TestApp().run([&](AppDriver& driver) {
    const desktop::Toast toast = toast_sound(toast_title(desktop::Toast(driver.app())));
    EXPECT_EQ(toast.title(), "Murv");
    EXPECT_EQ(toast.sound(), "silent");
  });
}

}  // namespace
}  // namespace murv::shell
