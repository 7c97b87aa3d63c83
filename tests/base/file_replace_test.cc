#include "base/file_replace.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/platform/files.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Each system's own errors for the failures below, in the system category as the platform layer
// gives them. Windows tells a missing folder (3) from a missing file, a new file's name that a
// folder holds is taken (80), and a rename onto a folder is denied (5).
struct OsError {
  int code;
  platform::IoErrorKind kind = platform::IoErrorKind::Other;
};
#ifdef _WIN32
constexpr OsError MISSING_FOLDER{3};
constexpr OsError NEW_FILE_IS_A_FOLDER{80};
constexpr OsError TARGET_IS_A_FOLDER{5, platform::IoErrorKind::AccessDenied};
#else
constexpr OsError MISSING_FOLDER{ENOENT};
constexpr OsError NEW_FILE_IS_A_FOLDER{EISDIR};
constexpr OsError TARGET_IS_A_FOLDER{EISDIR};
#endif

class ReplaceFile : public test::TempDirTest {};

TEST_F(ReplaceFile, WritesNewFilesAndReplacesOldOnes) {
  struct Case {
    std::string_view name;
    std::string_view old_target;     // empty: no target yet
    std::string_view old_temporary;  // empty: no temporary yet
    std::string new_bytes;
  };
  const Case cases[] = {
      {"new file", "", "", "fresh"},
      {"replaces an old file", "old content that is longer", "", "new"},
      {"replaces a dead writer's temporary", "old", "a stale temporary that is much longer", "new"},
      {"empty content", "old", "", ""},
      {"larger than one write", "old", "", std::string(3 * 1024 * 1024, 'x')},
  };
  for (const Case& c : cases) {
    const fs::path target = temp_ / fs::path(std::string(c.name)) / "file.bin";
    const fs::path temporary = own_temporary_path(target);
    fs::create_directories(target.parent_path());
    if (!c.old_target.empty()) {
      temp_.write(fs::relative(target, temp_.path()), c.old_target);
    }
    if (!c.old_temporary.empty()) {
      temp_.write(fs::relative(temporary, temp_.path()), c.old_temporary);
    }
    const std::error_code error = replace_file(target, bytes_of(c.new_bytes));
    EXPECT_FALSE(error) << c.name << ": " << error.message();
    EXPECT_EQ(test::read_all(target), c.new_bytes) << c.name;
    EXPECT_EQ(test::entry_names(target.parent_path()), "file.bin") << c.name;
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::none) << c.name;
  }
}

TEST_F(ReplaceFile, ExecutableModeMakesTheFileRunnable) {
  const fs::path target = temp_ / "app";
  // An old, plain temporary at the writer's own name.
  temp_.write(own_temporary_path(target).filename(), "stale");
  ASSERT_FALSE(replace_file(target, bytes_of("#!/bin/sh\nexit 7\n"), FileMode::Executable));
  const fs::perms perms = fs::status(target).permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
  EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(test::read_all(target), "#!/bin/sh\nexit 7\n");
}

TEST_F(ReplaceFile, WholeFileWriteCutsAnOldFileInPlace) {
  const fs::path path = temp_.write("app.new.exe", "an old file that is longer than the new one");
  ASSERT_FALSE(write_whole_file(path, bytes_of("#!/bin/sh\n"), FileMode::Executable));
  EXPECT_EQ(test::read_all(path), "#!/bin/sh\n");
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(write_whole_file(temp_ / "missing/app", bytes_of("x")),
            std::error_code(MISSING_FOLDER.code, std::system_category()));
}

// A failure leaves the folder as it was: the target untouched, and of the attempt nothing, not
// even a temporary file that was written whole before the rename failed.
TEST_F(ReplaceFile, FailuresLeaveTheTargetAlone) {
  const fs::path kept = temp_.write("kept/file.bin", "old");
  const fs::path busy_folder = temp_.make_dir(own_temporary_path("kept/file.bin") / "inner");
  const fs::path folder_target = temp_.make_dir("kept/folder.bin/inner").parent_path();
  struct Case {
    std::string_view name;
    fs::path target;
    OsError expected;
  };
  const Case cases[] = {
      {"missing folder", temp_ / "missing/file.bin", MISSING_FOLDER},
      {"temporary is a folder", kept, NEW_FILE_IS_A_FOLDER},
      {"target is a folder", folder_target, TARGET_IS_A_FOLDER},
  };
  const std::string entries = test::entry_names(kept.parent_path());
  for (const Case& c : cases) {
    const std::error_code error = replace_file(c.target, bytes_of("new"));
    EXPECT_EQ(error, std::error_code(c.expected.code, std::system_category()))
        << c.name << ": " << error.message();
    EXPECT_EQ(platform::classify_io_error(error), c.expected.kind) << c.name;
    EXPECT_EQ(test::entry_names(kept.parent_path()), entries) << c.name;
  }
  EXPECT_EQ(test::read_all(kept), "old");
  EXPECT_FALSE(fs::exists(temp_ / "missing"));
  EXPECT_TRUE(fs::is_directory(busy_folder));
  EXPECT_TRUE(fs::is_directory(folder_target / "inner"));
}

#ifndef _WIN32
// A folder that the process may not write to. The superuser may write anywhere, so as root the
// call runs in a child process that has given up its rights first.
TEST_F(ReplaceFile, ReadOnlyFolderIsAccessDenied) {
  const fs::path folder = temp_.make_dir("locked");
  const fs::path target = temp_.write("locked/file.bin", "old");
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
  fs::permissions(temp_.path(), fs::perms::others_exec | fs::perms::group_exec,
                  fs::perm_options::add);
  const auto attempt = [&] {
    const std::error_code error = replace_file(target, bytes_of("new"));
    return platform::classify_io_error(error) == platform::IoErrorKind::AccessDenied;
  };
  if (::geteuid() != 0) {
    EXPECT_TRUE(attempt());
  } else {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
      ::_exit(dropped ? (attempt() ? 0 : 1) : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not access denied, 2: could not drop rights";
  }
  EXPECT_EQ(test::read_all(target), "old");
}
#endif

// Whatever sits at the temporary's name is removed, never written through: a pipe there would hold
// the write forever, and a link would carry the bytes to wherever it points.
TEST_F(ReplaceFile, TemporaryIsMadeAnewWhateverSitsAtItsName) {
  const fs::path outside = temp_.write("outside/file.bin", "outside");
  const fs::path linked = temp_ / "linked/file.bin";
  fs::create_directories(linked.parent_path());
  fs::create_symlink(outside, own_temporary_path(linked));
  EXPECT_FALSE(replace_file(linked, bytes_of("new")));
  EXPECT_EQ(test::read_all(linked), "new");
  EXPECT_EQ(test::read_all(outside), "outside");

  const fs::path piped = temp_ / "piped/file.bin";
  fs::create_directories(piped.parent_path());
  const test::NamedPipe pipe(own_temporary_path(piped));
  std::error_code error = std::make_error_code(std::errc::interrupted);
  EXPECT_TRUE(
      test::ends_on_its_own([&] { error = replace_file(piped, bytes_of("new")); }, {&pipe}));
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(test::read_all(piped), "new");

  const test::NamedPipe whole(temp_ / "whole.bin");
  EXPECT_TRUE(test::ends_on_its_own(
      [&] { error = write_whole_file(whole.path(), bytes_of("whole")); }, {&whole}));
  EXPECT_FALSE(error) << error.message();
  EXPECT_EQ(test::read_all(whole.path()), "whole");
}

}  // namespace
}  // namespace murv
