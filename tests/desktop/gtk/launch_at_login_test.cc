// The launch-at-login entry of a real application, in a configuration folder of each test's own.

#include "desktop/launch_at_login.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/platform/system.h"
#include "desktop/application.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/support/temp_dir.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

std::filesystem::path entry_in(const std::filesystem::path& config_folder) {
  return config_folder / "autostart" / "murv-updater.desktop";
}

TEST(LaunchAtLogin, EnableWritesTheEntryForThisExecutableAndDisableDeletesIt) {
  const test::TempDir config;
  const test::ScopedEnv config_home("XDG_CONFIG_HOME", config.path().string());
  const std::filesystem::path entry_path = entry_in(config.path());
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

    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry_path.c_str());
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
    EXPECT_FALSE(std::filesystem::exists(entry_path));
    EXPECT_EQ(entry.is_enabled().value_or(true), false);
  });
}

TEST(LaunchAtLogin, AFolderThatCannotBeMadeIsThePlatformsText) {
  const test::TempDir config;
  const test::ScopedEnv config_home("XDG_CONFIG_HOME", config.path().string());
  // The autostart folder's place is taken by a file.
  config.write("autostart", "x");
  test::TestApp().run([&](AppDriver& driver) {
    const Result<void> enabled = LaunchAtLogin(driver.app()).enable();
    ASSERT_FALSE(enabled);
    EXPECT_FALSE(enabled.error().empty());
  });
}

// The entry is in the configuration folder that the environment names when it is written:
// $XDG_CONFIG_HOME when it is set and not empty, else ~/.config; a later change is seen too.
TEST(LaunchAtLogin, TheEntryIsInTheConfigurationFolderThatTheEnvironmentNames) {
  const test::TempDir temp;
  const test::ScopedEnv home("HOME", (temp / "home").string());
  struct Case {
    std::optional<std::string> config_home;
    std::filesystem::path folder;
  };
  const Case cases[] = {
      {(temp / "first").string(), temp / "first"},
      {(temp / "second").string(), temp / "second"},
      {"", temp / "home" / ".config"},
      {std::nullopt, temp / "home" / ".config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("XDG_CONFIG_HOME " + c.config_home.value_or("unset"));
    const test::ScopedEnv config_home("XDG_CONFIG_HOME", c.config_home);
    test::TestApp app;
    app.builder.launch_at_login({"--autostart"});
    app.run([&](AppDriver& driver) {
      const LaunchAtLogin entry(driver.app());
      ASSERT_TRUE(entry.enable());
      EXPECT_TRUE(std::filesystem::is_regular_file(entry_in(c.folder)));
      EXPECT_EQ(entry.is_enabled().value_or(false), true);
      ASSERT_TRUE(entry.disable());
      EXPECT_FALSE(std::filesystem::exists(entry_in(c.folder)));
    });
  }
}

}  // namespace
}  // namespace murv::desktop
