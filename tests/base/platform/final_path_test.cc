/*
 * Checks final_path on a temporary folder tree: a symbolic link, dot segments and doubled
 * separators must all resolve to the canonical real path. A missing path must fail with text
 * carrying the system's error number.
 */
#include "base/platform/final_path.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

using FinalPathTest = test::TempDirTest;

TEST_F(FinalPathTest, FinalPathResolvesLinksAndDots) {
  const std::filesystem::path real = temp_.make_dir("real/Games");
  std::filesystem::create_directory_symlink(temp_ / "real", temp_ / "link");
  const std::filesystem::path expected = std::filesystem::canonical(real);
  EXPECT_EQ(final_path(temp_ / "link" / "Games"), expected);
  EXPECT_EQ(final_path(temp_ / "link" / "." / "Games" / ".." / "Games"), expected);
  // The repeated slashes go into the string directly, because joining with operator/ would not
  // produce them.
  EXPECT_EQ(final_path(temp_.path().string() + "//real///Games"), expected);
}

TEST_F(FinalPathTest, FinalPathOfAMissingPathFailsWithTheSystemText) {
  const Result<std::filesystem::path> missing = final_path(temp_ / "missing");
  ASSERT_FALSE(missing.has_value());
  // Error 2 is the missing-file number, so the text must include the system's own wording and
  // number.
  EXPECT_NE(missing.error().find("(os error 2)"), std::string::npos) << missing.error();
}

}  // namespace
}  // namespace murv::platform
