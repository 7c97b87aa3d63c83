#include "base/digest.h"

#include <cctype>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/named_pipe.h"
#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

constexpr std::string_view EMPTY_DIGEST =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(HexLower, TwoLowerCaseDigitsPerByte) {
  const std::vector<unsigned char> bytes = {0x00, 0x0F, 0xA0, 0xFF};
  EXPECT_EQ(hex_lower(bytes), "000fa0ff");
  EXPECT_EQ(hex_lower({}), "");
}

TEST(Sha256Hex, KnownDigests) {
  struct Case {
    std::string input;
    std::string_view digest;
  };
  const Case cases[] = {
      {"", EMPTY_DIGEST},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sha256_hex(c.input), c.digest) << "input of " << c.input.size() << " bytes";
  }
  const std::vector<unsigned char> abc = {'a', 'b', 'c'};
  EXPECT_EQ(sha256_hex(abc), sha256_hex(std::string_view("abc")));
}

class FileSha256Hex : public test::TempDirTest {};

TEST_F(FileSha256Hex, HashesTheWholeFileAcrossReadBoundaries) {
  // Sizes around the 8,192-byte read: the last, short read must be included.
  for (const std::size_t size : {0u, 1u, 8191u, 8192u, 8193u, 3u * 8192u + 5u}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<char>(i * 31 + 7);
    }
    const auto path = temp_.write("file-" + std::to_string(size), bytes);
    const Result<std::string> digest = file_sha256_hex(path);
    ASSERT_TRUE(digest) << size << ": " << digest.error();
    EXPECT_EQ(*digest, sha256_hex(bytes)) << "file of " << size << " bytes";
  }
  EXPECT_EQ(file_sha256_hex(temp_ / "file-0").value_or(""), EMPTY_DIGEST);
}

// What each system says of a missing file and of a folder read as a file: a folder opens here and
// fails at its first read; Windows refuses to open it (access denied, 5).
const std::string MISSING_FILE = test::missing_file_text();
const std::string FOLDER_READ = test::folder_as_file_text();

TEST_F(FileSha256Hex, FailuresCarryThePlatformsDescription) {
  EXPECT_EQ(file_sha256_hex(temp_ / "missing.bin"), Result<std::string>(fail(MISSING_FILE)));
  EXPECT_EQ(file_sha256_hex(temp_.make_dir("folder")), Result<std::string>(fail(FOLDER_READ)));
  // The installed package is hashed at every check: a pipe in its place must not hold it.
  const test::NamedPipe pipe(temp_ / "pipe.wotmod");
  Result<std::string> digest;
  EXPECT_TRUE(test::ends_on_its_own([&] { digest = file_sha256_hex(pipe.path()); }, {&pipe}));
  EXPECT_EQ(digest, Result<std::string>(fail("not a regular file")));
}

TEST(DigestsEqual, SameLengthAndAsciiCaseIgnored) {
  const std::string lower(EMPTY_DIGEST);
  std::string upper = lower;
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  const Case cases[] = {
      {lower, lower, true},
      {lower, upper, true},
      {lower, lower.substr(0, 63), false},
      {lower, lower + "0", false},
      {lower, std::string("f").append(lower, 1), false},
      {"", "", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(digests_equal(c.a, c.b), c.equal) << c.a << " vs " << c.b;
  }
}

}  // namespace
}  // namespace murv
