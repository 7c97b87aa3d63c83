#include "engine/packages/atomic_write.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include "base/file_kind.h"
#include "base/platform/files.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

const std::string CLOSE_GAME =
    "Не вдалося записати файл. Закрийте World of Tanks і спробуйте знову.";

TEST(WriteErrorText, AsksToCloseTheGameOnlyForDeniedOrBusyFiles) {
  struct Case {
    std::error_code error;
    std::string text;
  };
  const Case cases[] = {
      {{EACCES, std::system_category()}, CLOSE_GAME},
      {{EPERM, std::system_category()}, CLOSE_GAME},
      {{EROFS, std::system_category()}, CLOSE_GAME},
      {{EBUSY, std::system_category()}, CLOSE_GAME},
      {{ETXTBSY, std::system_category()}, CLOSE_GAME},
      {{ENOSPC, std::system_category()},
       "Не вдалося записати мод: No space left on device (os error 28)"},
      {platform::IoFailure::WriteZero, "Не вдалося записати мод: failed to write whole buffer"},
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
  EXPECT_EQ(write_file_atomic(temp_ / "bad\xFFname", bytes_of("x")).error(), "Погане імʼя файла.");
}

TEST_F(WriteFileAtomic, KeepsTheOldPackageWhenTheWriteFails) {
  const auto target = temp_.write("mods/pkg.wotmod", "old");
  temp_.make_dir("mods/pkg.wotmod.tmp");  // the temporary file cannot be opened
  const Result<void> written = write_file_atomic(target, bytes_of("new"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), "Не вдалося записати мод: Is a directory (os error 21)");
  EXPECT_EQ(test::read_all(target), "old");
}

TEST_F(WriteFileAtomic, AFileHeldByARunningProgramAsksToCloseTheGame) {
  // A program that runs cannot have its file rewritten: the same refusal that a game holding its
  // package gives on Windows.
  const auto busy = temp_ / "mods" / "pkg.wotmod.tmp";
  std::filesystem::create_directories(busy.parent_path());
  std::filesystem::copy_file("/bin/sleep", busy);
  std::filesystem::permissions(busy, std::filesystem::perms::owner_all);
  pid_t pid = 0;
  const std::string program = busy.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);

  const Result<void> written = write_file_atomic(temp_ / "mods" / "pkg.wotmod", bytes_of("new"));
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), CLOSE_GAME);
}

}  // namespace
}  // namespace murv
