// The application's StatusHost: the launch-at-login entry's state, the kept stream snapshot and
// the one settings store, as the check reaches them through the running application.

#include "shell/app_status_host.h"

#include <gtest/gtest.h>

#include "desktop/launch_at_login.h"
#include "shell/managed_state.h"
#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using test::AppDriver;

class AppStatusHostTest : public test::ShellApp {};

TEST_F(AppStatusHostTest, AnswersFromTheApplicationsFacilitiesAndCells) {
  run([&](AppDriver& driver) {
    AppStatusHost host(driver.app());
    EXPECT_EQ(host.launch_at_login_enabled(), false);
    ASSERT_TRUE(desktop::LaunchAtLogin(driver.app()).enable());
    EXPECT_EQ(host.launch_at_login_enabled(), true);

    EXPECT_EQ(host.last_stream_snapshot(), std::nullopt);
    StreamSnapshot snapshot;
    snapshot.alarm = true;
    snapshot.widgets = {"A"};
    ASSERT_TRUE(driver.app().state<StreamCell>()->store(snapshot));
    EXPECT_EQ(host.last_stream_snapshot(), snapshot);

    EXPECT_EQ(&host.settings_store(), driver.app().state<SettingsStore>());
  });
}

}  // namespace
}  // namespace murv::shell
