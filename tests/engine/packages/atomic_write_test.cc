#include "engine/packages/atomic_write.h"

#include <cerrno>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/file_kind.h"
#include "base/file_replace.h"
#include "base/platform/files.h"
#include "base/platform/processes.h"
#include "tests/support/sleeping_process.h"
#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"
#ifndef _WIN32
#include "tests/support/small_file_system.h"
#endif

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

const std::string FOLDER_AT_NEW_FILE = test::folder_at_new_file_text();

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
      {os_error(EACCES), WRITE_FAILED + test::os_text(EACCES)},
      {os_error(EBUSY), WRITE_FAILED + test::os_text(EBUSY)},
      {os_error(112), WRITE_FAILED + test::os_text(112)},  // disk full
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
  EXPECT_EQ(test::entry_names(target.parent_path()), "com.murv.client.wotmod");
}

TEST_F(WriteFileAtomic, ReplacesTheOldContentWhole) {
  const auto target = temp_.write("mods/pkg.wotmod", "an older and longer package");
  // Left by a writer that died with the same process and thread ids.
  temp_.write(own_temporary_path("mods/pkg.wotmod"), "left over by an earlier writer");
  ASSERT_TRUE(write_file_atomic(target, bytes_of("new")));
  EXPECT_EQ(test::read_all(target), "new");
  EXPECT_EQ(test::entry_names(target.parent_path()), "pkg.wotmod");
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
  temp_.make_dir(own_temporary_path("mods/pkg.wotmod"));  // the temporary file cannot be opened
  const Result<void> written = write_file_atomic(target, bytes_of("new"));
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), WRITE_FAILED + FOLDER_AT_NEW_FILE);
  EXPECT_EQ(test::read_all(target), "old");
}

TEST_F(WriteFileAtomic, AFileHeldByARunningProgramAsksToCloseTheGame) {
  // A program that runs cannot have its file rewritten: the same refusal that a game holding its
  // package gives on Windows.
  const auto busy = own_temporary_path(temp_ / "mods" / "pkg.wotmod");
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

#ifndef _WIN32
// A game folder on a small disk that fills up during the write: the user reads the system's text,
// the installed package stays whole, and the disk gets back whatever of the new one fitted.
TEST_F(WriteFileAtomic, AFullDiskKeepsTheOldPackageAndLeavesNoTemporary) {
  const std::string old_package(300 * 1024, 'o');
  const Result<std::string> seen = test::on_small_file_system(temp_ / "disk", 1 << 20, [&] {
    const auto target = temp_.write("disk/mods/com.murv.client.wotmod", old_package);
    const Result<void> written = write_file_atomic(target, bytes_of(std::string(1 << 20, 'n')));
    return (written ? "written" : written.error()) + "\n" +
           (test::read_all(target) == old_package ? "old package whole" : "old package changed") +
           "\n" + test::entry_names(target.parent_path());
  });
  ASSERT_TRUE(seen) << seen.error();
  EXPECT_EQ(*seen, WRITE_FAILED +
                       "No space left on device (os error 28)\n"
                       "old package whole\n"
                       "com.murv.client.wotmod");
}
#endif

// Whether a writer of the test below ended as it may while another writes the same package: with
// every write done. Windows replaces no file that is open, and the other writer's rename holds the
// target open for an instant, so there a write may also be refused as a file in use, as it is
// while the game reads the package.
bool ended_as_it_may(const platform::CapturedRun& run) {
#ifdef _WIN32
  if (run.exit_code == 1 && run.err == CLOSE_GAME) {
    return true;
  }
#endif
  return run.exit_code == 0;
}

// Two installations that write the same package at once (two copies of the application started
// together), each in a process of its own and many times over: the package in place is always the
// whole of one of them, and nothing else is left beside it.
TEST_F(WriteFileAtomic, TwoProcessesWritingOnePackageLeaveOneWholePackage) {
  const auto target = temp_ / "mods" / "com.murv.client.wotmod";
  struct Writer {
    char fill;
    std::size_t size;
  };
  const Writer writers[] = {{'a', 3 << 20}, {'b', (3 << 20) + 4096}};
  for (int round = 1; round <= 6; ++round) {
    std::optional<platform::CapturedRun> runs[2];
    {
      std::vector<std::jthread> running;
      for (int i = 0; i < 2; ++i) {
        running.emplace_back([&, i] {
          const std::string arguments[] = {target.string(), std::string(1, writers[i].fill),
                                           std::to_string(writers[i].size), "6"};
          runs[i] = platform::run_captured(MURV_PACKAGE_WRITER, arguments);
        });
      }
    }
    for (const std::optional<platform::CapturedRun>& run : runs) {
      ASSERT_TRUE(run) << "round " << round << ": the writer did not start";
      EXPECT_TRUE(ended_as_it_may(*run))
          << "round " << round << ": exit code " << run->exit_code << ", " << run->err;
    }
    const std::string package = test::read_all(target);
    EXPECT_TRUE(package == std::string(writers[0].size, writers[0].fill) ||
                package == std::string(writers[1].size, writers[1].fill))
        << "round " << round << ": a package of " << package.size() << " bytes that is neither";
    EXPECT_EQ(test::entry_names(target.parent_path()), "com.murv.client.wotmod")
        << "round " << round;
  }
}

}  // namespace
}  // namespace murv
