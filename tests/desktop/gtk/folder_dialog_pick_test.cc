// The folder picker: the real GtkFileChooserNative, answered by the test on the main thread the
// way a user would (its in-process dialog, as there is no portal on the test's bus).

#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/application.h"
#include "desktop/folder_dialog.h"
#include "desktop/gtk/folder_choice.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/folder_dialog_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/support/temp_dir.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

// The test's own thread calls pick and blocks until the dialog is answered, so a second thread
// plays the user: it answers the dialog and hands back the title it found there.
TEST(FolderDialog, GivesTheChosenFolderAndNoneWhenCancelled) {
  test::TempDir temp;
  const std::filesystem::path chosen = temp.path() / "World of Tanks";
  // The folder must exist on disk before the dialog can select it.
  std::filesystem::create_directories(chosen);
  test::TestApp().run([&](AppDriver& driver) {
    // This thread starts before pick, so it has to wait for the dialog to appear; "?" makes the
    // comparison fail if no title came back.
    std::jthread user([&] {
      EXPECT_EQ(test::answer_folder_dialog(driver.app(), chosen).value_or("?"),
                "Папка World of Tanks");
    });
    Result<std::optional<std::filesystem::path>> picked =
        FolderDialog(driver.app()).title("Папка World of Tanks").pick();
    // Join before reading picked, so the user's expectation has run and the thread no longer uses
    // chosen.
    user.join();
    ASSERT_TRUE(picked) << picked.error();
    ASSERT_TRUE(picked->has_value());
    // Both sides are canonicalised, so the check holds even if the temporary folder's path goes
    // through a symbolic link.
    EXPECT_EQ(std::filesystem::canonical(**picked), std::filesystem::canonical(chosen));

    // Answering with nullopt cancels the dialog. A cancel is still a successful Result, one that
    // holds no path.
    std::jthread cancelling(
        [&] { EXPECT_TRUE(test::answer_folder_dialog(driver.app(), std::nullopt)); });
    picked = FolderDialog(driver.app()).title("Папка World of Tanks").pick();
    cancelling.join();
    ASSERT_TRUE(picked) << picked.error();
    EXPECT_FALSE(picked->has_value());
  });
}

TEST(FolderDialog, RefusesToWaitOnTheMainThreadAndEndsWithTheApplication) {
  std::optional<Result<std::optional<std::filesystem::path>>> after_exit;
  std::jthread waiter;
  test::TestApp().run([&](AppDriver& driver) {
    // The outer Result is whether the task ran on the main thread. The inner one is pick's own
    // answer, which must be a failure there.
    Result<Result<std::optional<std::filesystem::path>>> on_main =
        driver.app().run_on_main([&] { return FolderDialog(driver.app()).pick(); });
    ASSERT_TRUE(on_main);
    EXPECT_FALSE(*on_main);
    // A dialog that nobody answers: the application's end answers it with none.
    waiter =
        std::jthread([app = driver.app(), &after_exit] { after_exit = FolderDialog(app).pick(); });
    // This waits until the dialog is really open before the callback returns and the application
    // shuts down.
    ASSERT_TRUE(
        test::wait_for([&] { return test::folder_dialog_title(driver.app()).has_value(); }));
  });
  waiter.join();
  ASSERT_TRUE(after_exit.has_value());
  ASSERT_TRUE(*after_exit);
  // The application's end answers like a cancel: success with no folder.
  EXPECT_FALSE((*after_exit)->has_value());
}

TEST(FolderChoice, ALocalFolderIsItsPathAndAnythingElseAFailure) {
  GFile* local = g_file_new_for_path("/srv/games/World of Tanks");
  EXPECT_EQ(gtk::local_folder_of(local).value_or(std::nullopt),
            std::filesystem::path("/srv/games/World of Tanks"));
  g_object_unref(local);
  GFile* remote = g_file_new_for_uri("http://example.com/games/");
  const Result<std::optional<std::filesystem::path>> refused = gtk::local_folder_of(remote);
  g_object_unref(remote);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("http://example.com/games/"), std::string::npos);
  // A null GFile means no folder at all: success without a path, not a failure.
  EXPECT_FALSE(gtk::local_folder_of(nullptr).value().has_value());
}

}  // namespace
}  // namespace murv::desktop
