#include "engine/packages/atomic_write.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "base/file_kind.h"
#include "base/platform/files.h"
#include "tests/support/sleeping_process.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

const std::string CLOSE_GAME =
    "Не вдалося записати файл. Закрийте World of Tanks і спробуйте знову.";
const std::string WRITE_FAILED = "Не вдалося записати мод: ";

std::error_code os_error(int code) {
  return {code, std::system_category()};
}

// What each system says when a folder holds the name of a file to be created.
#ifdef _WIN32
const std::string FOLDER_AT_NEW_FILE = platform::describe_io_error(os_error(80));
#else
const std::string FOLDER_AT_NEW_FILE = "Is a directory (os error 21)";
#endif

TEST(WriteErrorText, AsksToCloseTheGameOnlyForDeniedOrBusyFiles) {
  struct Case {
    std::error_code error;
    std::string text;
  };
  const Case cases[] = {
#ifdef _WIN32
      // Only Windows' access denied and sharing violation; the numbers of Linux's are other
      // errors there.
      {os_error(5), CLOSE_GAME},
      {os_error(32), CLOSE_GAME},
      {os_error(EACCES), WRITE_FAILED + platform::describe_io_error(os_error(EACCES))},
      {os_error(EBUSY), WRITE_FAILED + platform::describe_io_error(os_error(EBUSY))},
      {os_error(112), WRITE_FAILED + platform::describe_io_error(os_error(112))},  // disk full
#else
      {os_error(EACCES), CLOSE_GAME},
      {os_error(EPERM), CLOSE_GAME},
      {os_error(EROFS), CLOSE_GAME},
      {os_error(EBUSY), CLOSE_GAME},
      {os_error(ETXTBSY), CLOSE_GAME},
      {os_error(ENOSPC), WRITE_FAILED + "No space left on device (os error 28)"},
#endif
      {platform::IoFailure::WriteZero, WRITE_FAILED + "failed to write whole buffer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(write_error_text(c.error), c.text) << c.error.message();
  }
  EXPECT_TRUE(map_write_error({}).has_value());
  EXPECT_EQ(map_write_error({ENOSPC, std::system_category()}).error(),
            write_error_text({ENOSPC, std::system_category()}));
}

class WriteFileAtomic : public test::TempDirTest {};

TEST_F(WriteFileAtomic, CreatesTheMissingFolderAndLeavesNoTemporary) {
  const auto target = temp_ / "mods" / "1.28.0.0" / "com.murv.client.wotmod";
  ASSERT_TRUE(write_file_atomic(target, bytes_of("package")));
  EXPECT_EQ(test::read_all(target), "package");
  EXPECT_FALSE(path_exists(target.string() + ".tmp"));
}

TEST_F(WriteFileAtomic, ReplacesTheOldContentWhole) {
  const auto target = temp_.write("mods/pkg.wotmod", "an older and longer package");
  temp_.write("mods/pkg.wotmod.tmp", "left over by an earlier failure");
  ASSERT_TRUE(write_file_atomic(target, bytes_of("new")));
  EXPECT_EQ(test::read_all(target), "new");
  EXPECT_FALSE(path_exists(target.string() + ".tmp"));
}

TEST_F(WriteFileAtomic, RefusesPathsWithoutFolderOrName) {
  EXPECT_EQ(write_file_atomic("/", bytes_of("x")).error(), "Немає папки для файла.");
  EXPECT_EQ(write_file_atomic(temp_ / "mods" / "..", bytes_of("x")).error(), "Погане імʼя файла.");
  // A name that is not valid Unicode: bytes outside UTF-8 here, a lone surrogate on Windows.
#ifdef _WIN32
  const std::filesystem::path bad_name = std::wstring(L"bad") + wchar_t(0xDC00) + L"name";
#else
  const std::filesystem::path bad_name = "bad\xFFname";
#endif
  EXPECT_EQ(write_file_atomic(temp_ / bad_name, bytes_of("x")).error(), "Погане імʼя файла.");
}

TEST_F(WriteFileAtomic, KeepsTheOldPackageWhenTheWriteFails) {
  const auto target = temp_.write("mods/pkg.wotmod", "old");
  temp_.make_dir("mods/pkg.wotmod.tmp");  // the temporary file cannot be opened
  const Result<void> written = write_file_atomic(target, bytes_of("new"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), WRITE_FAILED + FOLDER_AT_NEW_FILE);
  EXPECT_EQ(test::read_all(target), "old");
}

TEST_F(WriteFileAtomic, AFileHeldByARunningProgramAsksToCloseTheGame) {
  // A program that runs cannot have its file rewritten: the same refusal that a game holding its
  // package gives on Windows.
  const auto busy = temp_ / "mods" / "pkg.wotmod.tmp";
  std::filesystem::create_directories(busy.parent_path());
  std::filesystem::copy_file(test::sleeper_program(), busy);
  std::filesystem::permissions(busy, std::filesystem::perms::owner_all);
  Result<void> written;
  {
    const test::SleepingProcess process(busy, busy.string());
    ASSERT_TRUE(process.started());
    written = write_file_atomic(temp_ / "mods" / "pkg.wotmod", bytes_of("new"));
  }
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), CLOSE_GAME);
}

}  // namespace
}  // namespace murv
