// The launch-at-login entry of a real application in the test's scratch XDG folders.

#include "desktop/launch_at_login.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/platform/system.h"
#include "desktop/application.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

std::filesystem::path entry_path() {
  return std::filesystem::path(g_get_user_config_dir()) / "autostart" / "murv-updater.desktop";
}

TEST(LaunchAtLogin, EnableWritesTheEntryForThisExecutableAndDisableDeletesIt) {
  test::TestApp app;
  app.builder.launch_at_login({"--autostart"});
  app.run([&](AppDriver& driver) {
    const LaunchAtLogin entry(driver.app());
    EXPECT_EQ(entry.is_enabled().value_or(true), false);
    // Disabling what is not there is no failure.
    EXPECT_TRUE(entry.disable());
    ASSERT_TRUE(entry.enable());
    ASSERT_TRUE(entry.enable());  // again, over the first
    EXPECT_EQ(entry.is_enabled().value_or(false), true);

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry_path().c_str());
    ASSERT_NE(info, nullptr);
    gchar* exec = g_desktop_app_info_get_string(info, "Exec");
    gint argc = 0;
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(exec, &argc, &argv, nullptr)) << exec;
    ASSERT_EQ(argc, 2);
    EXPECT_EQ(std::filesystem::path(argv[0]), platform::current_exe_path().value());
    EXPECT_STREQ(argv[1], "--autostart");
    g_strfreev(argv);
    g_free(exec);
    g_object_unref(info);

    ASSERT_TRUE(entry.disable());
    EXPECT_FALSE(std::filesystem::exists(entry_path()));
    EXPECT_EQ(entry.is_enabled().value_or(true), false);
  });
}

TEST(LaunchAtLogin, AFolderThatCannotBeMadeIsThePlatformsText) {
  // The autostart folder's place is taken by a file.
  std::filesystem::create_directories(g_get_user_config_dir());
  { std::ofstream(std::filesystem::path(g_get_user_config_dir()) / "autostart") << "x"; }
  test::TestApp().run([&](AppDriver& driver) {
    const Result<void> enabled = LaunchAtLogin(driver.app()).enable();
    ASSERT_FALSE(enabled);
    EXPECT_FALSE(enabled.error().empty());
  });
}

}  // namespace
}  // namespace murv::desktop
