// get_status, install_update and install_app_update in the running application, against the
// loopback site and a real game folder.

#include "shell/update_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/game/game_folder.h"
#include "engine/site/site_api.h"
#include "murv/build_config.h"
#include "tests/shell/command_app.h"
#include "tests/support/sleeping_process.h"

namespace murv::shell {
namespace {

using nlohmann::json;
using test::AppDriver;

class UpdateCommands : public test::ShellAppTest {
 protected:
  // Counts the recorded requests whose path equals the given one, on a fresh copy each time, so a
  // count taken before a command can be compared with one taken after.
  [[nodiscard]] std::size_t requests_to(const std::string& path) const {
    const std::vector<test::RecordedRequest> requests = site_.requests();
    return static_cast<std::size_t>(
        std::ranges::count(requests, path, &test::RecordedRequest::path));
  }
};

// The command's answer is a pair of outcome and value; the resolved value must be the 28-key
// status record and equal the one status event the page received.
TEST_F(UpdateCommands, GetStatusAnswersTheRecordItSentAsStatus) {
  add_game();
  // Each test also requires the application to end with code zero.
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              const json outcome = call(driver, "get_status");
              ASSERT_EQ(outcome.at(0), "resolved") << outcome;
              EXPECT_EQ(outcome.at(1).size(), 28U);
              EXPECT_EQ(outcome.at(1).at("accountState"), "linked");
              ASSERT_EQ(statuses(driver).size(), 1U);
              EXPECT_EQ(statuses(driver).at(0), outcome.at(1));
            }),
            0);
}

// The mod lands under mods/GAME_VERSION in the folder found, and the resolved record reports the
// built-in mod version with state ok.
TEST_F(UpdateCommands, InstallUpdateInstallsTheModIntoTheFoundFolder) {
  const std::filesystem::path game = add_game();
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              const json outcome = call(driver, "install_update");
              ASSERT_EQ(outcome.at(0), "resolved") << outcome;
              EXPECT_EQ(outcome.at(1).at("installedModVersion"), *BUILTIN_MOD_VERSION);
              EXPECT_EQ(outcome.at(1).at("state"), "ok");
              EXPECT_TRUE(std::filesystem::exists(game / "mods" / test::GAME_VERSION /
                                                  "com.murv.client.wotmod"));
            }),
            0);
}

// No game is added here, so the search fails; the rejection carries GAME_NOT_FOUND_TEXT and no
// status event follows.
TEST_F(UpdateCommands, InstallUpdateWithoutAGameFolderIsTheSearchsText) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              EXPECT_EQ(call(driver, "install_update"),
                        test::rejected(std::string(GAME_NOT_FOUND_TEXT)));
              expect_no_status_event(driver, "after the search failed");
            }),
            0);
}

TEST_F(UpdateCommands, InstallUpdateWhileTheGameRunsTouchesNothing) {
  const std::filesystem::path game = add_game();
  // A copy of /bin/sleep under the game's client name serves as the running game while the command
  // is called.
  const std::filesystem::path client = temp_ / "bin" / "WorldOfTanks.exe";
  std::filesystem::create_directories(client.parent_path());
  std::filesystem::copy_file("/bin/sleep", client);
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              {
                // The process lives only in this block, so it has ended before the checks below
                // run.
                const test::SleepingProcess running(client, client.string());
                ASSERT_TRUE(running.started());
                EXPECT_EQ(call(driver, "install_update"),
                          test::rejected(std::string(GAME_RUNNING_TEXT)));
              }
              // The refusal comes before any work: no mod folder, no site request, no settings
              // file and no status event.
              EXPECT_FALSE(std::filesystem::exists(game / "mods" / test::GAME_VERSION));
              EXPECT_TRUE(site_.requests().empty());
              EXPECT_FALSE(settings_file().has_value());
              expect_no_status_event(driver, "after the refusal");
            }),
            0);
}

TEST_F(UpdateCommands, InstallAppUpdateIsGatedByTheSitesOffer) {
  add_game();
  struct Case {
    std::string name;
    test::ScriptedReply latest;
    json outcome;  // null: resolved with a Status
  };
  // A version equal to APP_VERSION is not newer, so the command resolves with a status and
  // requests no download.
  const std::string not_newer = R"({"version":")" + std::string(APP_VERSION) + R"(","sha256":")" +
                                std::string(64, 'e') + R"(","size":0})";
  // The only case expected to request the updater download, which the site refuses with 404,
  // giving the rejection text and a total of one download request.
  const std::string newer =
      R"({"version":"0.3.9","sha256":")" + std::string(64, 'e') + R"(","size":0})";
  const Case cases[] = {
      {"no updater block", test::json_reply(test::builtin_release()),
       test::rejected(std::string(NO_UPDATER_TEXT))},
      {"site down", test::json_reply("", 503), test::rejected(site_answered_text(503))},
      {"not newer", test::json_reply(test::builtin_release(not_newer)), nullptr},
      // The download fails, so nothing is replaced and the application goes on.
      {"newer, download refused", test::json_reply(test::builtin_release(newer)),
       test::rejected("Завантаження апки: сайт відповів 404 Not Found.")},
  };
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              // Only a resolved call sends a status event, so the running count of resolved cases
              // must match the events heard after every case.
              std::size_t events = 0;
              for (const Case& c : cases) {
                site_.on(test::LATEST_PATH, c.latest);
                // Taken before the call so that a resolved case can be shown to have fetched
                // nothing.
                const std::size_t downloads = requests_to(test::UPDATER_PATH);
                const json outcome = call(driver, "install_app_update");
                if (c.outcome.is_null()) {
                  ASSERT_EQ(outcome.at(0), "resolved") << c.name << ": " << outcome;
                  EXPECT_EQ(requests_to(test::UPDATER_PATH), downloads) << c.name;
                  ++events;
                } else {
                  EXPECT_EQ(outcome, c.outcome) << c.name;
                }
                EXPECT_EQ(statuses(driver).size(), events) << c.name;
              }
              EXPECT_EQ(requests_to(test::UPDATER_PATH), 1U);
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
