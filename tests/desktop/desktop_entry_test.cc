// The Exec value of the launch-at-login entry, read back and started by GLib's own desktop entry
// reader: a program whose path holds blanks, quotes, "$", "%" and backslashes still starts with
// the same path and arguments.

#include "desktop/desktop_entry.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/desktop/app_driver.h"
#include "tests/support/temp_dir.h"

namespace murv::desktop {
namespace {

// Starts the entry as the desktop does and gives the lines that the recording program wrote: its
// own path, then each argument.
std::vector<std::string> started_with(const std::filesystem::path& entry,
                                      const std::filesystem::path& record) {
  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  if (info == nullptr) {
    ADD_FAILURE() << "GLib does not read " << entry;
    return {};
  }
  GError* error = nullptr;
  const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &error);
  g_object_unref(info);
  if (!launched) {
    ADD_FAILURE() << (error != nullptr ? error->message : "not launched");
    g_clear_error(&error);
    return {};
  }
  std::vector<std::string> lines;
  test::wait_for([&] { return std::filesystem::exists(record.string() + ".done"); });
  std::ifstream in(record);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(DesktopEntry, ExecStartsTheSameProgramWithTheSameArguments) {
  const std::vector<std::string> names = {
      "murv-updater",           "Murv Updater",           "it's \"quoted\"",
      "costs $HOME and `date`", "back\\slash \\\\ twice",
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    test::TempDir temp;
    const std::filesystem::path record = temp.path() / "record";
    const std::filesystem::path program =
        temp.write("apps/" + name, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.string() +
                                       "'\ntouch '" + record.string() + ".done'\n");
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    const std::vector<std::string> arguments = {"--autostart"};
    const std::string exec = desktop_entry_exec(program, arguments);
    const std::filesystem::path entry =
        temp.write("murv-updater.desktop", autostart_entry_text("Murv Updater", exec));
    EXPECT_EQ(started_with(entry, record),
              (std::vector<std::string>{program.string(), "--autostart"}))
        << "Exec=" << exec;
  }
}

// GLib's reader looks the program up before it expands field codes, so it cannot start a program
// whose path holds "%": the text is checked against the format's quoting rule instead.
TEST(DesktopEntry, APercentSignIsDoubledSoThatItIsNoFieldCode) {
  const std::vector<std::string> arguments = {"--autostart", "50%"};
  EXPECT_EQ(desktop_entry_exec("/opt/100% and %u/murv", arguments),
            "\"/opt/100%% and %%u/murv\" --autostart 50%%");
}

TEST(DesktopEntry, TheEntryIsAnApplicationStartedAtLogin) {
  const std::string text = autostart_entry_text("Murv Updater", "\"/opt/murv\" --autostart");
  EXPECT_EQ(text,
            "[Desktop Entry]\nType=Application\nName=Murv Updater\n"
            "Exec=\"/opt/murv\" --autostart\nX-GNOME-Autostart-enabled=true\n");
}

}  // namespace
}  // namespace murv::desktop
