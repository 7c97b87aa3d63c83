/*
 * Tests FileDigests, which gives a file's SHA-256 hex digest by path, against a direct read of the
 * file. A second ask gives the same digest. A file changed without a change in size gives its new
 * digest. A removed file fails just as file_sha256_hex does. Many paths, asked twice, each keep
 * their own digest.
 */
#include "base/file_digests.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/digest.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

// Opened for reading and writing, the file is written over in place, not truncated or replaced, so
// it keeps its identity; equal lengths leave none of the old bytes.
void overwrite_in_place(const fs::path& path, const std::string& bytes) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class FileDigestsTest : public test::TempDirTest {};

// Each change leaves a file whose digest the memo must give anew: the new bytes have the old
// bytes' length, so that only the file's identity or its times tell it apart.
TEST_F(FileDigestsTest, AChangedFileGivesItsNewDigest) {
  const std::string before(20000, 'a');
  const std::string after = std::string(19999, 'a') + 'b';
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
  };
  const Case cases[] = {
      {"rewritten in place with a new modification time",
       [&](const fs::path& path) {
         const fs::file_time_type written = fs::last_write_time(path);
         overwrite_in_place(path, after);
         // The time moves on by one second, so only the time tells this change apart.
         fs::last_write_time(path, written + std::chrono::seconds(1));
       }},
      {"replaced by a rename, its old modification time kept",
       [&](const fs::path& path) {
         const fs::file_time_type written = fs::last_write_time(path);
         fs::path replacement = path;
         replacement += ".new";
         std::ofstream(replacement, std::ios::binary) << after;
         // The replacement gets the old time, so after the rename only the file's identity
         // differs.
         fs::last_write_time(replacement, written);
         fs::rename(replacement, path);
       }},
  };
  for (const Case& c : cases) {
    FileDigests digests;
    const fs::path path = temp_.write("murv-updater", before);
    EXPECT_EQ(digests.sha256_hex(path), sha256_hex(before)) << c.name;
    // Asked again with nothing changed, the answer must not differ.
    EXPECT_EQ(digests.sha256_hex(path), sha256_hex(before)) << c.name << ", asked again";
    c.change(path);
    // Equal sizes keep the size from telling the change apart.
    ASSERT_EQ(fs::file_size(path), before.size()) << c.name;
    EXPECT_EQ(digests.sha256_hex(path), sha256_hex(after)) << c.name;
  }
}

TEST_F(FileDigestsTest, AFileThatIsGoneFailsAsTheFileReadDoes) {
  FileDigests digests;
  const fs::path path = temp_.write("com.murv.client.wotmod", "package");
  ASSERT_TRUE(digests.sha256_hex(path));
  fs::remove(path);
  // The earlier digest must not outlive the file; the failure matches the direct read's.
  EXPECT_EQ(digests.sha256_hex(path), file_sha256_hex(path));
  EXPECT_FALSE(digests.sha256_hex(path));
}

TEST_F(FileDigestsTest, EachPathHasItsOwnDigest) {
  FileDigests digests;
  // The second round asks again for paths already seen, so no path may be given another's digest.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 40; ++i) {
      const std::string bytes = "file " + std::to_string(i);
      const fs::path path = temp_.write("files/" + std::to_string(i), bytes);
      EXPECT_EQ(digests.sha256_hex(path), sha256_hex(bytes)) << path << ", round " << round;
    }
  }
}

}  // namespace
}  // namespace murv
