/*
 * Windows tests for the file layer: error kinds and wording, InputFile and OutputFile, clearing,
 * writing, replacing and removing files, final_path, and path display text. HeldFile opens a file
 * with no sharing, so every other open is refused; this lets the tests check that each writer
 * reports a sharing violation or access denied rather than Other. Windows errors are expected in
 * the system category, and as_system_error maps the standard library's POSIX numbers onto them.
 */
#include "base/platform/files.h"

#include <windows.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "base/file_replace.h"
#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"

namespace murv::platform {
namespace {

// Views the text's characters as bytes without copying; the view is valid only while the string it
// came from lives.
std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// A file held open without any sharing, as a running game holds its files.
class HeldFile {
 public:
  // Share mode 0 refuses every later open of the file, and OPEN_ALWAYS creates the file if it is
  // absent. On failure the handle is INVALID_HANDLE_VALUE, which held() reports and the destructor
  // skips.
  explicit HeldFile(const std::filesystem::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldFile() {
    if (held()) {
      CloseHandle(handle_);
    }
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

TEST(IoError, WindowsErrorsAreClassifiedAndDescribedWithTheirNumbers) {
  struct Case {
    int code;
    IoErrorKind kind;
  };
  // Only access denied and sharing violation get kinds of their own; file not found and lock
  // violation fall to Other.
  const Case cases[] = {
      {ERROR_ACCESS_DENIED, IoErrorKind::AccessDenied},
      {ERROR_SHARING_VIOLATION, IoErrorKind::SharingViolation},
      {ERROR_FILE_NOT_FOUND, IoErrorKind::Other},
      {ERROR_LOCK_VIOLATION, IoErrorKind::Other},
  };
  for (const Case& c : cases) {
    const std::error_code error(c.code, std::system_category());
    EXPECT_EQ(classify_io_error(error), c.kind) << c.code;
    const std::string text = describe_io_error(error);
    const std::string suffix = " (os error " + std::to_string(c.code) + ")";
    // The text must have a message before the suffix, and that message must not end in a newline,
    // so a trailing line break from the system text has been trimmed.
    ASSERT_GT(text.size(), suffix.size()) << text;
    EXPECT_TRUE(text.ends_with(suffix)) << text;
    EXPECT_NE(text[text.size() - suffix.size() - 1], '\n') << text;
  }
  // POSIX numbers mean nothing to Windows: 5 and 32 are only the system's own.
  EXPECT_EQ(classify_io_error(std::error_code(EACCES, std::generic_category())),
            IoErrorKind::Other);
}

TEST(IoError, TheStandardLibrarysPosixErrorsGetTheirWindowsNumbers) {
  struct Case {
    int posix;
    int windows;
  };
  // Both EACCES and EPERM map to access denied, and ENOTDIR maps to path not found.
  const Case cases[] = {
      {ENOENT, ERROR_FILE_NOT_FOUND},   {EACCES, ERROR_ACCESS_DENIED},
      {EPERM, ERROR_ACCESS_DENIED},     {EEXIST, ERROR_ALREADY_EXISTS},
      {ENOTEMPTY, ERROR_DIR_NOT_EMPTY}, {ENOSPC, ERROR_DISK_FULL},
      {ENOTDIR, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(as_system_error(std::error_code(c.posix, std::generic_category())),
              std::error_code(c.windows, std::system_category()))
        << c.posix;
  }
  const std::error_code io(EIO, std::generic_category());
  // A number with no mapping, such as EIO, stays a generic error, and the library's own failures
  // pass through unchanged.
  EXPECT_EQ(as_system_error(io), io);
  EXPECT_EQ(as_system_error(IoFailure::WriteZero), std::error_code(IoFailure::WriteZero));
}

class WindowsFilesTest : public test::TempDirTest {};

// A read at an offset moves the position of a Windows file handle; the file puts it back.
TEST_F(WindowsFilesTest, ReadsAtOffsetsBetweenSequentialReads) {
  auto file = InputFile::open(temp_.write("data.bin", "0123456789"));
  ASSERT_TRUE(file);
  std::array<unsigned char, 4> buffer{};
  ASSERT_EQ(file->read(buffer), 4u);
  // The offset read takes the last two bytes and must restore the position to 4, so the next
  // sequential read gets 4567.
  ASSERT_EQ(file->read_at(8, buffer), 2u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "89");
  ASSERT_EQ(file->read(buffer), 4u);
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "4567");
  // A read past the end gives 0 bytes and leaves the position at 8, so two bytes remain and then
  // none.
  EXPECT_EQ(file->read_at(12, buffer), 0u);
  EXPECT_EQ(file->read(buffer), 2u);
  EXPECT_EQ(file->read(buffer), 0u);
  EXPECT_EQ(file->size(), 10u);
}

TEST_F(WindowsFilesTest, OpeningAMissingFileGivesError2) {
  const auto file = InputFile::open(temp_ / "missing.bin");
  ASSERT_FALSE(file);
  // Errors come back as Windows system codes, not POSIX ones.
  EXPECT_EQ(file.error(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
}

TEST_F(WindowsFilesTest, AFileHeldWithoutSharingGivesError32ToEveryWriter) {
  const std::filesystem::path target = temp_.write("mods/com.murv.client.wotmod", "old");
  const HeldFile held(target);
  ASSERT_TRUE(held.held());

  // Each writer reports the held file as a sharing violation: clearing and removing give the code
  // itself, and writing gives an error of that kind.
  EXPECT_EQ(clear_for_new_file(target),
            std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
  EXPECT_EQ(classify_io_error(write_whole_file(target, bytes_of("new"))),
            IoErrorKind::SharingViolation);
  EXPECT_EQ(remove_file(target), std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
  const std::error_code replaced = replace_file(target, bytes_of("new"));
  // Renaming over a held file is refused as access denied (5): the same close-the-game case. The
  // temporary file, written whole, is removed again.
  EXPECT_NE(classify_io_error(replaced), IoErrorKind::Other) << describe_io_error(replaced);
  // Only the original name is left, so no temporary file from the refused replace remains beside
  // it.
  EXPECT_EQ(test::entry_names(target.parent_path()), "com.murv.client.wotmod");
}

TEST_F(WindowsFilesTest, OpensOnlyRegularFilesWithoutWaiting) {
  const std::filesystem::path file = temp_.write("a.json", "{}");
  const test::NamedPipe pipe(temp_ / "pipe.json");
  struct Case {
    const char* label;
    std::filesystem::path path;
    std::error_code error;
  };
  const Case cases[] = {
      {"a regular file", file, {}},
      {"a folder", temp_.make_dir("folder"), {ERROR_ACCESS_DENIED, std::system_category()}},
      {"the null device", L"NUL", make_error_code(IoFailure::NotRegularFile)},
      {"a named pipe", pipe.path(), make_error_code(IoFailure::NotRegularFile)},
      {"a missing file", temp_ / "missing.json", {ERROR_FILE_NOT_FOUND, std::system_category()}},
  };
  for (const Case& c : cases) {
    // The error starts as interrupted, so an open that never finished cannot look like success or
    // like the expected error.
    std::error_code error = std::make_error_code(std::errc::interrupted);
    // ends_on_its_own must report that each open finished, so opening the pipe or the null device
    // must not block.
    EXPECT_TRUE(test::ends_on_its_own(
        [&] {
          const auto opened = InputFile::open_regular(c.path);
          error = opened ? std::error_code() : opened.error();
        },
        {&pipe}))
        << c.label;
    EXPECT_EQ(error, c.error) << c.label << ": " << describe_io_error(error);
  }
}

TEST_F(WindowsFilesTest, CreatesOnlyNewFiles) {
  const std::filesystem::path old = temp_.write("old.bin", "old");
  const auto refused = OutputFile::create_new(old);
  ASSERT_FALSE(refused);
  // An existing name is refused, and the old content is left untouched.
  EXPECT_EQ(refused.error(), std::error_code(ERROR_FILE_EXISTS, std::system_category()));
  EXPECT_EQ(test::read_all(old), "old");
  auto created = OutputFile::create_new(temp_ / "new.bin");
  ASSERT_TRUE(created) << describe_io_error(created.error());
  EXPECT_EQ(created->write(bytes_of("new")), 3u);
  // close returns an error code that is empty on success; the content is checked only after it.
  EXPECT_FALSE(created->close());
  EXPECT_EQ(test::read_all(temp_ / "new.bin"), "new");
}

TEST_F(WindowsFilesTest, ClearsTheNameOfFilesButLeavesFolders) {
  const std::filesystem::path old = temp_.write("old.bin", "old");
  EXPECT_FALSE(clear_for_new_file(old));
  EXPECT_FALSE(std::filesystem::exists(old));
  EXPECT_FALSE(clear_for_new_file(temp_ / "missing.bin"));
  // A missing file and a missing parent folder both count as already clear.
  EXPECT_FALSE(clear_for_new_file(temp_ / "missing/below.bin"));
  const std::filesystem::path folder = temp_.make_dir("folder.bin");
  EXPECT_FALSE(clear_for_new_file(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // clear_for_new_file leaves a folder in place without an error, so the later write to that name
  // fails instead.
  EXPECT_TRUE(write_whole_file(folder, bytes_of("x")));
}

TEST_F(WindowsFilesTest, WritesFlushesAndReplacesWholeFiles) {
  const std::filesystem::path target = temp_.write("a.txt", "previous, longer content");
  // The old content was longer, so reading back exactly "new" shows the file was replaced, not
  // overwritten in place.
  EXPECT_FALSE(replace_file(target, bytes_of("new")));
  EXPECT_EQ(test::read_all(target), "new");
  // The listing holds only a.txt, so replace_file left no temporary file behind.
  EXPECT_EQ(test::entry_names(temp_.path()), "a.txt");
}

TEST_F(WindowsFilesTest, RemovesFilesButNeverFolders) {
  const std::filesystem::path file = temp_.write("a.wotmod", "x");
  const std::filesystem::path folder = temp_.make_dir("empty.wotmod");
  EXPECT_FALSE(remove_file(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  // The folder's refusal comes from the system as access denied, and a missing file gives file not
  // found.
  EXPECT_EQ(remove_file(folder), std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(remove_file(temp_ / "missing"),
            std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
}

TEST_F(WindowsFilesTest, FinalPathIsTheVerbatimFormWithDotsResolved) {
  const std::filesystem::path games = temp_.make_dir(L"Ігри/World_of_Tanks_EU");
  const Result<std::filesystem::path> plain = final_path(games);
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_TRUE(plain->native().starts_with(L"\\\\?\\")) << plain->string();
  EXPECT_TRUE(plain->native().ends_with(L"\\Ігри\\World_of_Tanks_EU")) << plain->string();
  EXPECT_EQ(final_path(games / ".." / "World_of_Tanks_EU" / "."), *plain);
  // Forward slashes and doubled separators in the input resolve to the same result.
  EXPECT_EQ(final_path(temp_.path().native() + L"/Ігри//World_of_Tanks_EU"), *plain);
  // A file that another program holds without sharing still has its name read.
  const std::filesystem::path file = temp_.write(games / "WorldOfTanks.exe", "MZ");
  const HeldFile held(file);
  EXPECT_EQ(final_path(file), *plain / "WorldOfTanks.exe");
}

TEST_F(WindowsFilesTest, FinalPathOfAMissingPathFailsWithTheSystemText) {
  const Result<std::filesystem::path> missing = final_path(temp_ / "missing");
  ASSERT_FALSE(missing.has_value());
  EXPECT_TRUE(missing.error().ends_with("(os error 2)")) << missing.error();
}

TEST(PathDisplayText, DropsTheVerbatimPrefixAndWritesBackslashes) {
  EXPECT_EQ(path_display_text(L"\\\\?\\D:\\Games\\World_of_Tanks_EU"),
            "D:\\Games\\World_of_Tanks_EU");
  // Forward slashes become backslashes, and a path without the prefix is kept as given.
  EXPECT_EQ(path_display_text(L"D:/Ігри/WoT"), "D:\\Ігри\\WoT");
  // A surrogate without its partner cannot be shown: it becomes U+FFFD.
  EXPECT_EQ(path_display_text(std::wstring(L"C:\\bad") + wchar_t(0xD800) + L"name"),
            "C:\\bad\xEF\xBF\xBDname");
}

}  // namespace
}  // namespace murv::platform
