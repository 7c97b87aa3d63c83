/*
 * Tests the helpers that sort error codes into kinds and turn them into text. Each errno is tried
 * under both the system and the generic category, and the two must give the same kind and the same
 * text ending in the OS number. The library's own IoFailure codes keep their wording and pass
 * through as_system_error unchanged, while generic codes become system codes of the same number.
 */
#include "base/platform/io_error.h"

#include <cerrno>

#include <gtest/gtest.h>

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
  // Busy errors count as sharing violations, and permission and read-only errors as denied access;
  // anything else, such as a missing file, falls to Other.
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
      // The same number is built under each category in turn, and the failure message names the
      // category, so a mismatch shows which one differs.
      const std::error_code error(c.code, *category);
      EXPECT_EQ(classify_io_error(error), c.kind) << c.description << " " << category->name();
      EXPECT_EQ(describe_io_error(error), c.description) << category->name();
    }
  }
}

TEST(IoError, OwnFailuresKeepTheirWording) {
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
  // A default error_code, meaning success, must stay false after conversion.
  EXPECT_FALSE(as_system_error(std::error_code()));
}

}  // namespace
}  // namespace murv::platform
