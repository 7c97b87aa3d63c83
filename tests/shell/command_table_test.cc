// The dispatcher: exact names, the `enabled` argument of the five setting commands, and payloads
// that the other commands ignore, through the page as the window calls them.

#include "shell/command_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>

#include "desktop/command.h"
#include "desktop/framework_texts.h"
#include "desktop/toast.h"
#include "tests/shell/command_app.h"

namespace murv::shell {
namespace {

using nlohmann::json;
using test::AppDriver;

// The table is checked directly, without starting the application.
TEST(CommandTable, HoldsTheElevenCommandsByTheirExactNames) {
  const char* names[] = {"get_status",       "install_update",    "install_app_update",
                         "pick_game_folder", "set_autostart",     "set_start_in_tray",
                         "set_auto_update",  "set_sound_enabled", "set_stream_alerts",
                         "open_bind",        "open_cabinet"};
  // The count matches the eleven names, so the table has no entries beyond those found below.
  EXPECT_EQ(command_table().size(), std::size(names));
  for (const char* name : names) {
    const CommandEntry* found = find_command(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->name, name);
  }
  // Lookup is exact: case, surrounding spaces or a newline, a missing letter and the empty name
  // all find nothing.
  for (const char* name : {"GET_STATUS", "get_status ", " get_status", "get_statu", "Get_status",
                           "get_status\n", ""}) {
    EXPECT_EQ(find_command(name), nullptr) << "'" << name << "'";
  }
}

class Dispatch : public test::ShellAppTest {};

TEST_F(Dispatch, ANameThatIsNotACommandIsRejectedAndNothingRuns) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              for (const std::string name : {"GET_STATUS", "get_status ", "get_statu"}) {
                // The rejection text is the framework's not-found text built from the name exactly
                // as sent.
                EXPECT_EQ(call(driver, name), test::rejected(desktop::command_not_found(name)))
                    << "'" << name << "'";
              }
              // A refresh asks the site, so an empty request list shows that no command body ran.
              EXPECT_TRUE(site_.requests().empty());
              expect_no_status_event(driver, "after the unknown names");
            }),
            0);
}

TEST_F(Dispatch, TheEnabledArgumentIsReadBeforeAnythingElse) {
  // A settings file of the user's that no refused call may touch, and a tray that stays off.
  Settings settings;
  settings.soundEnabled = false;
  ASSERT_TRUE(save_settings(settings));
  const std::optional<std::string> before = settings_file();
  struct Case {
    std::string payload;  // JavaScript; empty for no argument
    std::string reason;   // what the text says after the command's name
  };
  // The first three cases lack the key (no argument, an empty object, only another key); the last
  // three give `enabled` with a type other than boolean.
  const Case cases[] = {
      {"", "command {} missing required key enabled"},
      {"{}", "command {} missing required key enabled"},
      {"{ other: true }", "command {} missing required key enabled"},
      {"{ enabled: 'true' }", "invalid type: string \"true\", expected a boolean"},
      {"{ enabled: 1 }", "invalid type: integer `1`, expected a boolean"},
      {"{ enabled: null }", "invalid type: null, expected a boolean"},
  };
  EXPECT_EQ(
      run_app([&](AppDriver& driver) {
        for (const std::string command : {"set_autostart", "set_start_in_tray", "set_auto_update",
                                          "set_sound_enabled", "set_stream_alerts"}) {
          for (const Case& c : cases) {
            std::string reason = c.reason;
            // Only the first "{}" is replaced, so for set_autostart the first reason reads
            // "command set_autostart missing required key enabled".
            if (const auto at = reason.find("{}"); at != std::string::npos) {
              reason.replace(at, 2, command);
            }
            // An empty payload becomes no argument at all, not an empty string.
            const json outcome =
                call(driver, command, c.payload.empty() ? std::nullopt : std::optional(c.payload));
            // For example: "invalid args `enabled` for command `set_auto_update`: invalid type:
            // integer `1`, expected a boolean".
            EXPECT_EQ(outcome, test::rejected("invalid args `enabled` for command `" + command +
                                              "`: " + reason))
                << command << " with " << (c.payload.empty() ? "no argument" : c.payload);
          }
        }
        // After all thirty refused calls, the settings file still has the same bytes, no autostart
        // folder was created, and the site got no request.
        EXPECT_EQ(settings_file(), before);
        EXPECT_FALSE(std::filesystem::exists(temp_ / "config" / "autostart"));
        EXPECT_TRUE(site_.requests().empty());
        expect_no_status_event(driver, "after the refused arguments");
      }),
      0);
}

TEST_F(Dispatch, ExtraKeysBesideABooleanAreAcceptedAndTheOtherCommandsIgnoreTheirPayload) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              // Keys besides a boolean `enabled` are ignored and the call succeeds.
              const json set =
                  call(driver, "set_sound_enabled", "{ enabled: false, other: 'x', more: [1, 2] }");
              ASSERT_EQ(set.at(0), "resolved") << set;
              // Both the returned status and the settings loaded from disk show the new value.
              EXPECT_EQ(set.at(1).at("soundEnabled"), false);
              EXPECT_EQ(load_settings().soundEnabled, false);
              // The payloads include a wrongly typed `enabled`, yet get_status and open_cabinet
              // take no argument and still succeed.
              for (const std::string payload : {"{ enabled: 'x' }", "[1, 2]", "'text'", "null"}) {
                const json status = call(driver, "get_status", payload);
                EXPECT_EQ(status.at(0), "resolved") << payload << ": " << status;
                EXPECT_EQ(call(driver, "open_cabinet", payload), test::resolved(nullptr))
                    << payload;
              }
            }),
            0);
}

// A system at its thread limit: a command's call is rejected with the reason, a toast is dropped,
// and the application goes on, answering again once threads can start.
TEST_F(Dispatch, WithoutAThreadTheCallIsRejectedWithTheReasonAndTheApplicationGoesOn) {
  // Atomic because the runtime calls the starter from its own threads while the test thread clears
  // the flag.
  std::atomic<bool> refuse = true;
  // Throws the same std::system_error that std::thread's constructor throws when no thread can
  // start.
  thread_starter_ = [&refuse](std::function<void()> body) {
    if (refuse) {
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return std::jthread(std::move(body));
  };
  // The expected rejection text is NO_THREAD_TEXT followed directly by the error's message.
  const std::string reason =
      std::string(desktop::NO_THREAD_TEXT) +
      std::make_error_code(std::errc::resource_unavailable_try_again).message();
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              EXPECT_EQ(call(driver, "get_status"), test::rejected(reason));
              const desktop::AppHandle app = driver.app();
              // The outer Result tells whether the lambda ran on the main thread; the inner one is
              // the toast's own outcome.
              const Result<Result<void>> shown = app.run_on_main([&app] {
                desktop::Toast toast(app);
                toast.title("Murv").body("body");
                return toast.show();
              });
              ASSERT_TRUE(shown);
              // A toast that unexpectedly showed compares as an empty string, so the mismatch
              // shows in the failure.
              EXPECT_EQ(*shown ? "" : shown->error(), reason);
              // Once threads can start again, the same call resolves: the earlier refusal did not
              // stop the application.
              refuse = false;
              EXPECT_EQ(call(driver, "get_status").at(0), "resolved");
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
