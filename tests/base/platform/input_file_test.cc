#include "base/platform/input_file.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

class InputFileTest : public test::TempDirTest {};

TEST_F(InputFileTest, ReadAtLeavesTheSequentialPositionAlone) {
  auto file = InputFile::open(temp_.write("data.bin", "0123456789"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 10u);

  std::array<unsigned char, 4> buffer{};
  EXPECT_EQ(file->read_at(6, buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "6789");
  // Past the end a read gives nothing, and a read that runs over the end gives what there is.
  EXPECT_EQ(file->read_at(10, buffer), 0u);
  EXPECT_EQ(file->read_at(8, buffer), 2u);

  EXPECT_EQ(file->read(buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "0123");
}

TEST_F(InputFileTest, SizeOfAnEmptyFile) {
  auto file = InputFile::open(temp_.write("empty.bin", ""));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size(), 0u);
}

}  // namespace
}  // namespace murv::platform
