/*
 * Tests the bounded file readers. Regular files within the bound, links to them included, are
 * read. Longer files, folders, devices, missing files and pipes give nothing, and pipes give it
 * without blocking. Text that is not UTF-8 is refused.
 */
#include "base/file_text.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

class FileTextTest : public test::TempDirTest {};

// A small bound keeps the files at and past it cheap to write.
constexpr std::size_t BOUND = 64;

TEST_F(FileTextTest, ReadsRegularFilesWithinTheBoundAndNothingElse) {
  // Files of exactly BOUND and BOUND + 1 bytes mark the edge: the bound is inclusive.
  const fs::path at_bound = temp_.write("at_bound.txt", std::string(BOUND, 'a'));
  const fs::path over = temp_.write("over.txt", std::string(BOUND + 1, 'b'));
  const fs::path empty = temp_.write("empty.txt", "");
  const fs::path folder = temp_.make_dir("folder");
  fs::create_symlink(at_bound, temp_ / "link.txt");
  // /dev/null reads as empty, so refusing it shows the refusal goes by the target's kind, not by
  // its content.
  fs::create_symlink("/dev/null", temp_ / "null.txt");
  struct Case {
    const char* label;
    fs::path path;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"a file at the bound", at_bound, std::string(BOUND, 'a')},
      {"a file one byte over the bound", over, std::nullopt},
      {"an empty file", empty, ""},
      {"a folder", folder, std::nullopt},
      {"a link to a regular file", temp_ / "link.txt", std::string(BOUND, 'a')},
      {"a link to a device", temp_ / "null.txt", std::nullopt},
      {"a missing file", temp_ / "missing.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_file_bytes(c.path, BOUND), c.bytes) << c.label;
  }
}

TEST_F(FileTextTest, EndlessDeviceIsRefusedWithoutReading) {
  // /dev/zero never ends, so a reader that read before checking the kind would not return.
  fs::create_symlink("/dev/zero", temp_ / "zero.json");
  EXPECT_EQ(read_utf8_file(temp_ / "zero.json", BOUND), std::nullopt);
}

TEST_F(FileTextTest, NamedPipeIsRefusedWithoutWaitingForAWriter) {
  const test::NamedPipe pipe(temp_ / "pipe.json");
  // It starts with a value, so the check sees the call's own answer.
  std::optional<std::string> text = "unread";
  EXPECT_TRUE(test::ends_on_its_own([&] { text = read_utf8_file(pipe.path(), BOUND); }, {&pipe}));
  EXPECT_EQ(text, std::nullopt);
}

TEST_F(FileTextTest, TextOutsideUtf8IsRefused) {
  // A valid multi-byte sequence is returned as it is; 0xFF and 0xFE never occur in UTF-8, so that
  // file is refused.
  EXPECT_EQ(read_utf8_file(temp_.write("a.txt", "\xC3\xA9t\xC3\xA9"), BOUND), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(read_utf8_file(temp_.write("b.txt", "\xFF\xFE"), BOUND), std::nullopt);
}

}  // namespace
}  // namespace murv
