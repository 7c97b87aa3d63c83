/*
 * Checks that both data-folder roots, taken from their environment variables, get the same
 * application folder name appended below them.
 */
#include "base/app_folders.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv {
namespace {

TEST(AppFolders, TheApplicationsFolderIsTheSameBelowBothDataFolders) {
  // Fixed roots make each expected path an exact join of root and name.
  const test::ScopedEnv roaming("APPDATA", "/data/roaming");
  const test::ScopedEnv local("LOCALAPPDATA", "/data/local");
  EXPECT_EQ(app_folder_name(), "Murv/updater");
  EXPECT_EQ(roaming_app_dir(), "/data/roaming/Murv/updater");
  EXPECT_EQ(local_app_dir(), "/data/local/Murv/updater");
}

}  // namespace
}  // namespace murv
