/*
 * Checks that remove_file deletes a regular file and a symbolic link (the link itself, not its
 * target), refuses a folder and returns the system error for a missing path. Success is an empty
 * error code, which is why success is tested with EXPECT_FALSE.
 */
#include "base/platform/remove_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

TEST(RemoveFile, RemovesFilesAndLinksButNeverFolders) {
  test::TempDir temp;
  const auto file = temp.write("a.wotmod", "x");
  const auto target = temp.write("target", "kept");
  std::filesystem::create_symlink(target, temp / "link.wotmod");
  const auto folder = temp.make_dir("empty.wotmod");

  EXPECT_FALSE(remove_file(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(remove_file(temp / "link.wotmod"));
  EXPECT_TRUE(std::filesystem::exists(target));
  // Even an empty folder is refused with an error.
  EXPECT_TRUE(remove_file(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(remove_file(temp / "missing"), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace murv::platform
