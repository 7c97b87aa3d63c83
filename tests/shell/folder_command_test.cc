// pick_game_folder with the real folder picker, answered as a user would.

#include "shell/folder_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>

#include "engine/game/game_folder.h"
#include "engine/game/game_root.h"
#include "tests/desktop/folder_dialog_driver.h"
#include "tests/shell/command_app.h"

namespace murv::shell {
namespace {

using nlohmann::json;
using test::AppDriver;

// Drives the real folder picker while pick_game_folder is waiting for it.
class FolderCommand : public test::ShellAppTest {
 protected:
  // Calls pick_game_folder and answers the picker with `folder` (none cancels it). Gives the
  // call's outcome; the picker's title goes into `title`.
  static json pick(const AppDriver& driver, const std::optional<std::filesystem::path>& folder,
                   std::string& title) {
    // The call runs on its own thread so that this thread can answer the picker while the call
    // waits for it; the reference to `driver` stays valid because `get` below waits for the call
    // to finish.
    std::future<json> outcome =
        std::async(std::launch::async, [&driver] { return call(driver, "pick_game_folder"); });
    Result<std::string> answered = test::answer_folder_dialog(driver.app(), folder);
    // If no picker appeared, `title` holds "no picker: " plus the reason, so the title check fails
    // with that reason.
    title = answered.value_or("no picker: " + answered.error());
    return outcome.get();
  }
};

TEST_F(FolderCommand, APickedFolderIsStoredAsTheGameRootFoundInIt) {
  // The game sits one level below the folder that the user picks.
  const std::filesystem::path picked = temp_.make_dir("Ігри");
  // The game root sits one level below the chosen folder, so the command must search inside the
  // folder it is given.
  const std::filesystem::path root = picked / "World_of_Tanks_EU";
  test::write_game_root(root, test::GAME_VERSION);
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              std::string title;
              const json outcome = pick(driver, picked, title);
              EXPECT_EQ(title, FOLDER_PICKER_TITLE);
              ASSERT_EQ(outcome.at(0), "resolved") << outcome;
              // The settings store the root that was found, in display form, not the folder the
              // user picked.
              EXPECT_EQ(load_settings().gamePath, display_path(root));
              EXPECT_EQ(outcome.at(1).at("gamePath"), display_path(root));
              // Exactly one status event: the command refreshed once.
              EXPECT_EQ(statuses(driver).size(), 1U);
            }),
            0);
}

TEST_F(FolderCommand, ACancelledPickerChangesNothingAndStillRefreshes) {
  Settings stored;
  stored.gamePath = "/nowhere/World_of_Tanks";
  ASSERT_TRUE(save_settings(stored));
  const std::optional<std::string> before = settings_file();
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              std::string title;
              const json outcome = pick(driver, std::nullopt, title);
              ASSERT_EQ(outcome.at(0), "resolved") << outcome << " (" << title << ")";
              // A cancelled picker still resolves with a status that keeps the stored path, even
              // though that path does not exist.
              EXPECT_EQ(outcome.at(1).at("gamePath"), "/nowhere/World_of_Tanks");
              EXPECT_EQ(settings_file(), before);
              EXPECT_EQ(statuses(driver).size(), 1U);
            }),
            0);
}

TEST_F(FolderCommand, ARefusedFolderIsTheChecksTextAndTheSettingsStay) {
  const std::filesystem::path picked = temp_.make_dir("Documents");
  temp_.write("Documents/notes.txt", "not a game");
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              std::string title;
              EXPECT_EQ(pick(driver, picked, title),
                        test::rejected(resolve_game_folder(picked).error()));
              // No settings file existed before, and the refused pick created none.
              EXPECT_FALSE(settings_file().has_value());
              expect_no_status_event(driver, "after the refused folder");
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
