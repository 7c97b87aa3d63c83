/*
 * Checks the folder, file and existence tests against each kind of path: folders, files, missing
 * paths, a path below a file, the empty path, links to each kind, a dangling link and a named
 * pipe.
 */
#include "base/file_kind.h"

#include <gtest/gtest.h>

#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

using FileKindTest = test::TempDirTest;

// One path with the expected answer of each of the three tests.
struct Case {
  std::filesystem::path path;
  bool folder;
  bool file;
  bool exists;
};

// All three tests run on every path, so a wrong answer names the path it came from.
void expect_kinds(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(is_existing_folder(c.path), c.folder) << c.path;
    EXPECT_EQ(is_existing_file(c.path), c.file) << c.path;
    EXPECT_EQ(path_exists(c.path), c.exists) << c.path;
  }
}

TEST_F(FileKindTest, FoldersFilesAndPathsThatNameNothing) {
  const std::filesystem::path folder = temp_.make_dir("folder");
  const std::filesystem::path file = temp_.write("file.txt", "x");
  expect_kinds({
      {folder, true, false, true},
      {file, false, true, true},
      {temp_ / "missing", false, false, false},
      {file / "below-a-file", false, false, false},
      {"", false, false, false},
  });
}

TEST_F(FileKindTest, LinksAreFollowedAndAPipeIsNeitherKind) {
  const std::filesystem::path folder = temp_.make_dir("folder");
  const std::filesystem::path file = temp_.write("file.txt", "x");
  // Links are made to a folder, a file and a missing path, so each test must follow them to their
  // targets.
  std::filesystem::create_directory_symlink(folder, temp_ / "folder-link");
  std::filesystem::create_symlink(file, temp_ / "file-link");
  std::filesystem::create_symlink(temp_ / "missing", temp_ / "dangling");
  // A pipe exists but counts as neither a folder nor a file.
  const test::NamedPipe pipe(temp_ / "pipe");
  expect_kinds({
      {temp_ / "folder-link", true, false, true},
      {temp_ / "file-link", false, true, true},
      {pipe.path(), false, false, true},
      {temp_ / "dangling", false, false, false},
  });
}

}  // namespace
}  // namespace murv
