/*
 * Checks the platform file layer. Error codes from the generic and system categories are sorted
 * and described the same way, the layer's own IoFailure codes keep their wording, and generic
 * codes are turned into system codes. It also checks that InputFile can read at an offset, that
 * remove_file deletes only files and links, that final_path resolves a path fully, and how
 * path_display_text shows a path's bytes.
 */
#include "base/platform/files.h"

#include <array>
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

// The standard library's file-system calls give generic errors, the platform layer system ones:
// both must be told apart and described alike.
TEST(IoError, GenericAndSystemErrorsAreClassifiedAndDescribedAlike) {
  struct Case {
    int code;
    IoErrorKind kind;
    std::string description;
  };
  // Each code is classified and described identically in both categories. The description is the C
  // library text followed by "(os error N)", and ENOENT falls to Other.
  const Case cases[] = {
      {EACCES, IoErrorKind::AccessDenied, "Permission denied (os error 13)"},
      {EPERM, IoErrorKind::AccessDenied, "Operation not permitted (os error 1)"},
      {EROFS, IoErrorKind::AccessDenied, "Read-only file system (os error 30)"},
      {EBUSY, IoErrorKind::SharingViolation, "Device or resource busy (os error 16)"},
      {ETXTBSY, IoErrorKind::SharingViolation, "Text file busy (os error 26)"},
      {ENOENT, IoErrorKind::Other, "No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    for (const std::error_category* category :
         {&std::system_category(), &std::generic_category()}) {
      const std::error_code error(c.code, *category);
      EXPECT_EQ(classify_io_error(error), c.kind) << c.description << " " << category->name();
      EXPECT_EQ(describe_io_error(error), c.description) << category->name();
    }
  }
}

TEST(IoError, OwnFailuresKeepTheirWording) {
  // An IoFailure value converts to an error_code that is classified as Other, described in its own
  // words, and left unchanged by as_system_error.
  const std::error_code error = IoFailure::WriteZero;
  EXPECT_EQ(classify_io_error(error), IoErrorKind::Other);
  EXPECT_EQ(describe_io_error(error), "failed to write whole buffer");
  EXPECT_EQ(as_system_error(error), error);
}

TEST(IoError, GenericErrorsBecomeSystemErrorsOfTheSameNumber) {
  EXPECT_EQ(as_system_error(std::error_code(ENOENT, std::generic_category())),
            std::error_code(ENOENT, std::system_category()));
  EXPECT_EQ(as_system_error(std::error_code(EACCES, std::system_category())),
            std::error_code(EACCES, std::system_category()));
  // An empty code stays empty and so tests false.
  EXPECT_FALSE(as_system_error(std::error_code()));
}

}  // namespace

namespace {

class InputFileTest : public test::TempDirTest {};

TEST_F(InputFileTest, ReadAtLeavesTheSequentialPositionAlone) {
  auto file = InputFile::open(temp_.write("data.bin", "0123456789"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 10u);

  std::array<unsigned char, 4> buffer{};
  // Reads the four bytes at offsets 6 to 9 into the buffer.
  EXPECT_EQ(file->read_at(6, buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "6789");
  // Past the end a read gives nothing, and a read that runs over the end gives what there is.
  EXPECT_EQ(file->read_at(10, buffer), 0u);
  // Only bytes 8 and 9 exist, so two come back and the rest of the buffer is left as it was.
  EXPECT_EQ(file->read_at(8, buffer), 2u);

  // The sequential read still starts at offset 0, which shows that read_at did not move it.
  EXPECT_EQ(file->read(buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "0123");
}

TEST_F(InputFileTest, SizeOfAnEmptyFile) {
  auto file = InputFile::open(temp_.write("empty.bin", ""));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 0u);
}

}  // namespace

namespace {

// remove_file returns an error_code that is empty on success. A symbolic link is removed while its
// target stays, a folder is refused and kept even when empty, and a missing path gives
// no_such_file_or_directory.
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
  EXPECT_TRUE(remove_file(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(remove_file(temp / "missing"), std::errc::no_such_file_or_directory);
}

}  // namespace

namespace {

using FinalPathTest = test::TempDirTest;

// The result matches std::filesystem::canonical whether the path goes through a directory link,
// "." and ".." segments or repeated separators.
TEST_F(FinalPathTest, FinalPathResolvesLinksAndDots) {
  const std::filesystem::path real = temp_.make_dir("real/Games");
  std::filesystem::create_directory_symlink(temp_ / "real", temp_ / "link");
  const std::filesystem::path expected = std::filesystem::canonical(real);
  EXPECT_EQ(final_path(temp_ / "link" / "Games"), expected);
  EXPECT_EQ(final_path(temp_ / "link" / "." / "Games" / ".." / "Games"), expected);
  EXPECT_EQ(final_path(temp_.path().string() + "//real///Games"), expected);
}

// A missing path gives an error text that carries the system number, 2 for ENOENT.
TEST_F(FinalPathTest, FinalPathOfAMissingPathFailsWithTheSystemText) {
  const Result<std::filesystem::path> missing = final_path(temp_ / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_NE(missing.error().find("(os error 2)"), std::string::npos) << missing.error();
}

}  // namespace

namespace {

TEST(PathDisplayText, IsTheNativePathText) {
  EXPECT_EQ(path_display_text("/home/user/Games/World_of_Tanks_EU"),
            "/home/user/Games/World_of_Tanks_EU");
  EXPECT_EQ(path_display_text("/home/user/Ігри/WoT"), "/home/user/Ігри/WoT");
  // Valid UTF-8 comes back as it is, and the invalid byte becomes the UTF-8 encoding of U+FFFD.
  EXPECT_EQ(path_display_text("/home/user/bad\xFFname"), "/home/user/bad\xEF\xBF\xBDname");
}

}  // namespace
}  // namespace murv::platform
