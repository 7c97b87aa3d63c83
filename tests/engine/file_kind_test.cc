/*
 * Checks is_existing_folder and is_existing_file against a real folder and file, links to each, a
 * dangling link, a missing path, a path below a file and the empty path.
 */
#include "engine/file_kind.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv {
namespace {

using FileKindTest = test::TempDirTest;

TEST_F(FileKindTest, LinksAreFollowedAndUnreachablePathsAreNeither) {
  const std::filesystem::path folder = temp_.make_dir("folder");
  const std::filesystem::path file = temp_.write("file.txt", "x");
  std::filesystem::create_directory_symlink(folder, temp_ / "folder-link");
  std::filesystem::create_symlink(file, temp_ / "file-link");
  std::filesystem::create_symlink(temp_ / "missing", temp_ / "dangling");
  struct Case {
    std::filesystem::path path;
    bool folder;
    bool file;
  };
  // Links count as what they point to; a dangling link, a missing path, a path through a file and
  // the empty path are neither folder nor file.
  const Case cases[] = {
      {folder, true, false},
      {file, false, true},
      {temp_ / "folder-link", true, false},
      {temp_ / "file-link", false, true},
      {temp_ / "dangling", false, false},
      {temp_ / "missing", false, false},
      {file / "below-a-file", false, false},
      {"", false, false},
  };
  // Both checks run on every path, so each case also shows that no path is reported as both.
  for (const Case& c : cases) {
    EXPECT_EQ(is_existing_folder(c.path), c.folder) << c.path;
    EXPECT_EQ(is_existing_file(c.path), c.file) << c.path;
  }
}

}  // namespace
}  // namespace murv
