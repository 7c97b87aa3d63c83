/*
 * Tests the two manifest readers, read_package_meta_bytes and read_package_meta_file, on zip
 * archives built in memory. Every case goes through read_both, which checks that reading from
 * bytes and reading from a file agree on version, id or error text. The cases cover how the
 * version and id are taken from meta.xml, and that only an entry named exactly meta.xml counts.
 * They also check that encrypted, unsupported, oversized or damaged entries give NO_MANIFEST_TEXT
 * or a read error, and that the file reader lets go of its file on every path. Finally,
 * open_package_file must accept only regular files, following links.
 */
#include "engine/packages/package_meta.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/named_pipe.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

using test::as_bytes;
using test::ZipBuilder;
using test::ZipMethod;

// The reading of a package file, from a fresh file in a temporary folder.
Result<PackageMeta> read_as_file(const test::TempDir& temp, std::string_view archive) {
  // The same name is reused on each call, so later writes replace the file and the handle checks
  // further down always look at one path.
  const std::filesystem::path path = temp.write("package.wotmod", archive);
  auto file = platform::InputFile::open(path);
  if (!file) {
    // A setup failure comes back as an ordinary failed Result, so the caller's checks report it.
    return fail("the test could not open " + path.string());
  }
  return read_package_meta_file(std::move(*file));
}

// Both readers must agree on every package; this checks that and gives the common result.
Result<PackageMeta> read_both(const test::TempDir& temp, std::string_view archive) {
  Result<PackageMeta> from_bytes = read_package_meta_bytes(as_bytes(archive));
  Result<PackageMeta> from_file = read_as_file(temp, archive);
  // Success must match first. Fields are compared only when both readers succeed, and error texts
  // only when both fail.
  EXPECT_EQ(from_bytes.has_value(), from_file.has_value());
  if (from_bytes && from_file) {
    EXPECT_EQ(from_bytes->version, from_file->version);
    EXPECT_EQ(from_bytes->id, from_file->id);
  } else if (!from_bytes && !from_file) {
    EXPECT_EQ(from_bytes.error(), from_file.error());
  }
  // Only the bytes result is returned; the file result serves just for the comparison above.
  return from_bytes;
}

// The fixture provides temp_, a temporary folder that each test writes its packages into.
class PackageMetaTest : public test::TempDirTest {};

TEST_F(PackageMetaTest, VersionAndIdRulesThroughRealManifests) {
  struct Case {
    const char* label;
    std::string manifest;
    std::optional<std::string> version;  // none: the manifest holds no version
    std::optional<std::string> id;
  };
  // Per these rows, tags match in any case and blanks are trimmed. A glued v is dropped and four
  // parts are allowed, but a two-part version is not. When the version fails, a three-part number
  // elsewhere in the text is used instead, and with none at all the error is NO_VERSION_TEXT. An
  // id that is empty, all blanks or never closed is left unset.
  const Case cases[] = {
      {"a package's usual layout", test::meta_xml("com.murv.client", "0.3.0"), "0.3.0",
       "com.murv.client"},
      {"capital tags and blanks", "<ROOT><ID>x.y</ID><VERSION>  1.2.2  </VERSION></ROOT>", "1.2.2",
       "x.y"},
      {"a glued v", "<root><version>v1.2.2</version></root>", "1.2.2", std::nullopt},
      {"four parts", "<root><version>1.2.3.4</version></root>", "1.2.3.4", std::nullopt},
      {"a later v. number wins", "<root><version>1.0.0 v.2.0.0</version></root>", "2.0.0",
       std::nullopt},
      {"one dot, another number in the description",
       "<root><version>1.2</version><description>needs 3.4.5</description></root>", "3.4.5",
       std::nullopt},
      {"one dot and no other number", "<root><id>a</id><version>1.2</version></root>", std::nullopt,
       std::nullopt},
      {"no version element", "<root><description>since 2.0.1</description></root>", "2.0.1",
       std::nullopt},
      {"an id of blanks only", "<root><id> \t\n </id><version>1.0.0</version></root>", "1.0.0",
       std::nullopt},
      {"an empty id", "<root><id></id><version>1.0.0</version></root>", "1.0.0", std::nullopt},
      {"an id with blanks around it",
       "<root><id>\n  net.openwg.gameface  \n</id><version>1.2.2</version></root>", "1.2.2",
       "net.openwg.gameface"},
      {"an id in capital tags", "<root><Id>net.openwg.gameface</ID><version>1.2.2</version></root>",
       "1.2.2", "net.openwg.gameface"},
      {"an id never closed", "<root><id>a.b<version>1.2.2</version></root>", "1.2.2", std::nullopt},
      {"a UTF-8 byte-order mark and Cyrillic text",
       "\xEF\xBB\xBF<root><name>Мод</name><version>0.1.0</version></root>", "0.1.0", std::nullopt},
  };
  for (const Case& c : cases) {
    // The trace also labels failures raised inside read_both.
    SCOPED_TRACE(c.label);
    const Result<PackageMeta> meta = read_both(temp_, test::package_with_manifest(c.manifest));
    if (!c.version) {
      ASSERT_FALSE(meta);
      EXPECT_EQ(meta.error(), NO_VERSION_TEXT);
      continue;
    }
    ASSERT_TRUE(meta) << meta.error();
    EXPECT_EQ(meta->version, *c.version);
    EXPECT_EQ(meta->id, c.id);
  }
}

TEST_F(PackageMetaTest, ManifestIsFoundOnlyByItsExactName) {
  const std::string manifest = test::meta_xml("a.b", "1.0.0");
  struct Case {
    const char* label;
    std::string archive;
  };
  // These rows show the name is compared exactly and with case: no folder prefix, no "./", no
  // trailing blank, and a folder entry of that name does not count either.
  const Case cases[] = {
      {"in capitals", ZipBuilder().add("META.XML", manifest).build()},
      {"inside a folder", ZipBuilder().add("res/meta.xml", manifest).build()},
      {"after a dot and a slash", ZipBuilder().add("./meta.xml", manifest).build()},
      {"with a trailing blank", ZipBuilder().add("meta.xml ", manifest).build()},
      {"a folder of that name", ZipBuilder().add_folder("meta.xml").build()},
      {"no entries at all", ZipBuilder().build()},
  };
  for (const Case& c : cases) {
    const Result<PackageMeta> meta = read_both(temp_, c.archive);
    ASSERT_FALSE(meta) << c.label;
    EXPECT_EQ(meta.error(), NO_MANIFEST_TEXT) << c.label;
  }

  // Beside the misnamed copies the exact name is still found, wherever it stands.
  const std::string mixed = ZipBuilder()
                                .add("META.XML", test::meta_xml("wrong", "9.9.9"))
                                .add("res/meta.xml", test::meta_xml("wrong", "9.9.9"))
                                .add("meta.xml", manifest)
                                .build();
  const Result<PackageMeta> meta = read_both(temp_, mixed);
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(meta->version, "1.0.0");
  EXPECT_EQ(meta->id, "a.b");
}

TEST_F(PackageMetaTest, EntriesThatCannotBeOpenedCountAsNoManifest) {
  const std::string manifest = test::meta_xml("a.b", "1.0.0");
  // The local header's name length sends the entry's data past the end of the archive.
  std::string bad_local_header = test::package_with_manifest(manifest);
  // Confirms the archive opens with a local header, so the offsets below fall inside that header.
  ASSERT_EQ(bad_local_header.substr(0, 4), std::string("PK\x03\x04", 4));
  // Bytes 26 and 27 of a local header hold the name length, little-endian; 0xFFFF makes it 65535,
  // placing the data 30 + 65535 bytes in, beyond the archive.
  bad_local_header[26] = '\xFF';
  bad_local_header[27] = '\xFF';

  struct Case {
    const char* label;
    std::string archive;
  };
  // Encrypted entries, entries using an unsupported method and entries whose data lies out of
  // reach all count as no manifest, not as a read error.
  const Case cases[] = {
      {"encrypted", ZipBuilder().add_encrypted("meta.xml", manifest).build()},
      {"bzip2", ZipBuilder().add("meta.xml", manifest, ZipMethod::Bzip2).build()},
      {"a bad local header", bad_local_header},
  };
  for (const Case& c : cases) {
    const Result<PackageMeta> meta = read_both(temp_, c.archive);
    ASSERT_FALSE(meta) << c.label;
    EXPECT_EQ(meta.error(), NO_MANIFEST_TEXT) << c.label;
  }
  // Confirms the builder really marked the entry encrypted, so that row tests what its label says.
  EXPECT_TRUE(test::list_zip(cases[0].archive).entries.at(0).encrypted);

  // libzip finds an entry's data by the lengths in its local header and does not look at the
  // header's signature, so a damaged signature alone leaves the manifest readable.
  std::string bad_signature = test::package_with_manifest(manifest);
  // Turns the local header signature's last byte from 0x04 into 0x07.
  bad_signature[3] = '\x07';
  EXPECT_TRUE(read_both(temp_, bad_signature));
  // Method 12 is bzip2 in the zip format, confirming that row uses the method it names.
  EXPECT_EQ(test::list_zip(cases[1].archive).entries.at(0).method, 12);
}

TEST_F(PackageMetaTest, DeflateManifestReadsLikeAStoredOne) {
  const std::string manifest = test::meta_xml("net.openwg.gameface", "1.2.2") +
                               std::string(2000, ' ');  // something for Deflate to shrink
  const std::string archive = ZipBuilder().add("meta.xml", manifest, ZipMethod::Deflate).build();
  // Method 8 is Deflate, confirming the builder compressed the entry instead of storing it.
  ASSERT_EQ(test::list_zip(archive).entries.at(0).method, 8);
  const Result<PackageMeta> meta = read_both(temp_, archive);
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(meta->version, "1.2.2");
  EXPECT_EQ(meta->id, "net.openwg.gameface");
}

TEST_F(PackageMetaTest, SourcesThatAreNoArchiveFailWithTheZipReadersText) {
  std::string truncated = test::package_of("a.b", "1.0.0");
  // Removes the last 10 bytes, where the archive's closing record lies, so the reader finds no
  // archive at all.
  truncated.resize(truncated.size() - 10);
  struct Case {
    const char* label;
    std::string bytes;
  };
  const Case cases[] = {
      {"an empty file", ""},
      {"a text file", "This is a text file that was given the .wotmod ending.\n"},
      {"an archive cut short", truncated},
  };
  for (const Case& c : cases) {
    const Result<PackageMeta> meta = read_both(temp_, c.bytes);
    ASSERT_FALSE(meta) << c.label;
    EXPECT_NE(meta.error(), NO_MANIFEST_TEXT) << c.label;
    EXPECT_NE(meta.error(), NO_VERSION_TEXT) << c.label;
    EXPECT_FALSE(meta.error().empty()) << c.label;
  }
  // With no bytes at all the error is exactly the zip reader's own text.
  EXPECT_EQ(read_package_meta_bytes({}).error(), "Not a zip archive");
}

TEST_F(PackageMetaTest, DamagedOrUndecodableManifestFailsWithTheReadFailure) {
  const std::string manifest = test::meta_xml("a.b", "1.0.0");
  std::string bad_crc = test::package_with_manifest(manifest);
  // Changes one byte of the stored manifest text near its <name> tag, so the data no longer
  // matches its CRC.
  test::flip_byte(bad_crc, "<name>", 1);

  // Deflate data whose compressed bytes were changed.
  std::string bad_deflate =
      ZipBuilder().add("meta.xml", manifest + std::string(4000, 'x'), ZipMethod::Deflate).build();
  // The data follows the 30-byte fixed local header and the 8-byte name, so it starts at byte 38;
  // byte 48 is then XORed with 0x55.
  const std::size_t data_at = 30 + std::string_view("meta.xml").size();
  bad_deflate[data_at + 10] = static_cast<char>(bad_deflate[data_at + 10] ^ 0x55);

  // UTF-16 little-endian: the FF FE byte-order mark, then each ASCII character followed by a zero
  // byte.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string_view("<root><version>1.2.2</version></root>")) {
    utf16 += c;
    utf16 += '\0';
  }
  // "Мод" in the 8-bit Cyrillic code page 1251.
  const std::string cp1251 = "<root><name>\xCC\xEE\xE4</name><version>1.2.2</version></root>";

  struct Case {
    const char* label;
    std::string archive;
    std::string error;
  };
  const Case cases[] = {
      {"a damaged stored manifest", bad_crc, "CRC error"},
      {"a UTF-16 manifest", test::package_with_manifest(utf16), "Invalid UTF-8 text"},
      {"a code page 1251 manifest", test::package_with_manifest(cp1251), "Invalid UTF-8 text"},
  };
  for (const Case& c : cases) {
    const Result<PackageMeta> meta = read_both(temp_, c.archive);
    ASSERT_FALSE(meta) << c.label;
    EXPECT_EQ(meta.error(), c.error) << c.label;
  }
  const Result<PackageMeta> deflated = read_both(temp_, bad_deflate);
  ASSERT_FALSE(deflated);
  // The exact inflate error text is not pinned down, only that it is a read failure rather than a
  // missing manifest or version.
  EXPECT_NE(deflated.error(), NO_MANIFEST_TEXT);
  EXPECT_NE(deflated.error(), NO_VERSION_TEXT);
}

// Anyone can drop a package into the game folder, so a manifest is read only up to a bound far
// above any real one (a mebibyte): one that inflates past it is no manifest, and the reading stops
// there rather than holding the whole inflated text.
TEST_F(PackageMetaTest, ManifestBeyondTheBoundCountsAsNoManifest) {
  const std::string manifest = test::meta_xml("a.b", "1.0.0");
  // The bound is 1048576 bytes.
  const std::size_t bound = std::size_t{1} << 20;
  // The uncompressed size stands at byte 22 of the local header and at byte 24 of the directory's
  // entry; both say 57 bytes.
  std::string understated =
      ZipBuilder()
          .add("meta.xml", manifest + std::string(4 << 20, ' '), ZipMethod::Deflate)
          .build();
  // rfind takes the last central directory header, which with a single entry is the manifest's.
  const std::size_t directory = understated.rfind("PK\x01\x02");
  for (const std::size_t at : {std::size_t{22}, directory + 24}) {
    // 0x39 is 57, written as four little-endian bytes over each size field.
    understated.replace(at, 4, std::string("\x39\0\0\0", 4));
  }
  struct Case {
    const char* label;
    std::string archive;
    bool reads;
  };
  // The stored row holds manifest.size() + (1048577 - manifest.size()) = 1048577 bytes, one over
  // the bound, while the Deflate row at exactly 1048576 reads. The understated row checks that the
  // bound holds while inflating, whatever the headers declare.
  const Case cases[] = {
      {"a Deflate manifest that inflates to 4 MiB",
       ZipBuilder()
           .add("meta.xml", manifest + std::string(4 << 20, ' '), ZipMethod::Deflate)
           .build(),
       false},
      {"a stored manifest one byte over the bound",
       test::package_with_manifest(manifest + std::string(bound + 1 - manifest.size(), ' ')),
       false},
      {"a Deflate manifest of exactly the bound",
       ZipBuilder()
           .add("meta.xml", manifest + std::string(bound - manifest.size(), ' '),
                ZipMethod::Deflate)
           .build(),
       true},
      {"a Deflate manifest of 4 MiB whose headers declare 57 bytes", understated, false},
  };
  for (const Case& c : cases) {
    const Result<PackageMeta> meta = read_both(temp_, c.archive);
    // The message shows the error text when a read that should succeed fails.
    EXPECT_EQ(meta.has_value(), c.reads) << c.label << ": " << (meta ? "read" : meta.error());
    // Error text is checked only when failure was expected and happened, so a wrong success is
    // reported once, not as a second failure.
    if (!c.reads && !meta) {
      EXPECT_EQ(meta.error(), NO_MANIFEST_TEXT) << c.label;
    }
  }
}

TEST_F(PackageMetaTest, OtherEntriesAreNeverRead) {
  // Another entry's data is damaged so that reading it would fail its CRC check.
  std::string archive = ZipBuilder()
                            .add("res/big.bin", "payload that must never be read")
                            .add("meta.xml", test::meta_xml("a.b", "1.0.0"))
                            .build();
  // Changes a byte of the other entry's data, so any attempt to read it would fail its CRC check.
  test::flip_byte(archive, "must never");
  const Result<PackageMeta> meta = read_both(temp_, archive);
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(meta->version, "1.0.0");
}

TEST_F(PackageMetaTest, LargeDirectoryReadsAlikeFromMemoryAndFromAFile) {
  // A directory of several 64 KiB blocks, which libzip reads from the file in small pieces.
  ZipBuilder builder;
  // Each central directory entry takes 46 bytes plus a name of about 26 to 29 bytes here, so 3000
  // entries come to roughly 220 KB, several 64 KiB blocks.
  for (int i = 0; i < 3000; ++i) {
    builder.add("res/some/folder/file_" + std::to_string(i) + ".txt", std::to_string(i));
  }
  builder.add("meta.xml", test::meta_xml("a.b", "2.3.4"));
  const Result<PackageMeta> meta = read_both(temp_, builder.build());
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(meta->version, "2.3.4");
}

#ifdef _WIN32
// Windows refuses to open a file without sharing while any handle to it is open. (It would count
// the process's handles too, but Wine's count stays at 0.)
bool nothing_holds(const std::filesystem::path& file) {
  // A share mode of 0 asks for exclusive access, so the call fails while any other handle is open;
  // a missing file also makes it return false.
  const HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    return false;
  }
  CloseHandle(handle);
  return true;
}
#else
// Counts the entries in /proc/self/fd, one per open descriptor. Any descriptor the iteration
// itself holds adds the same amount on each call, so only differences between counts matter.
std::size_t open_descriptor_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}
#endif

TEST_F(PackageMetaTest, FileReaderClosesTheFileOnEveryPath) {
  std::string bad_crc = test::package_with_manifest(test::meta_xml("a.b", "1.0.0"));
  test::flip_byte(bad_crc, "<name>");
  // One archive for success and one for each failure path: empty, not a zip, misnamed manifest,
  // encrypted, bad CRC, invalid UTF-8 and no version.
  const std::string archives[] = {
      test::package_of("a.b", "1.0.0"),
      "",
      "not an archive",
      ZipBuilder().add("META.XML", "x").build(),
      ZipBuilder().add_encrypted("meta.xml", test::meta_xml("a.b", "1.0.0")).build(),
      bad_crc,
      test::package_with_manifest("\xFF\xFE"),
      test::package_with_manifest("<root>no version</root>"),
  };
#ifdef _WIN32
  const std::filesystem::path package = temp_ / "package.wotmod";
  {
    // First proves that nothing_holds does see an open handle; without this, every later check
    // could pass for nothing. The inner scope closes the file before the loop begins.
    const auto held = platform::InputFile::open(temp_.write("package.wotmod", ""));
    ASSERT_TRUE(held);
    ASSERT_FALSE(nothing_holds(package)) << "an open file is not seen";
  }
  for (std::size_t i = 0; i < std::size(archives); ++i) {
    (void)read_as_file(temp_, archives[i]);
    EXPECT_TRUE(nothing_holds(package)) << "archive " << i;
  }
#else
  // The baseline is taken once, and every read must bring the count back to it.
  const std::size_t before = open_descriptor_count();
  for (std::size_t i = 0; i < std::size(archives); ++i) {
    (void)read_as_file(temp_, archives[i]);
    EXPECT_EQ(open_descriptor_count(), before) << "archive " << i;
  }
#endif
}

TEST_F(PackageMetaTest, OpenPackageFileTakesOnlyRegularFiles) {
  const std::filesystem::path file = temp_.write("a.wotmod", test::package_of("a.b", "1.2.3"));
  // The opened file is handed on to read_package_meta_file, the path a caller takes after checking
  // the file.
  std::optional<platform::InputFile> opened = open_package_file(file);
  ASSERT_TRUE(opened);
  const Result<PackageMeta> meta = read_package_meta_file(std::move(*opened));
  ASSERT_TRUE(meta) << meta.error();
  EXPECT_EQ(meta->version, "1.2.3");

  EXPECT_FALSE(open_package_file(temp_ / "missing.wotmod"));
  // A directory with a package name is refused.
  EXPECT_FALSE(open_package_file(temp_.make_dir("folder.wotmod")));
  // Opening a named pipe for reading would wait for a writer forever.
  const test::NamedPipe pipe(temp_ / "pipe.wotmod");
  EXPECT_FALSE(open_package_file(pipe.path()));
}

TEST_F(PackageMetaTest, OpenPackageFileFollowsLinks) {
  const std::filesystem::path file = temp_.write("a.wotmod", test::package_of("a.b", "1.2.3"));
  // The link carries the package ending but points at a regular file, so it is accepted through
  // its target.
  std::filesystem::create_symlink(file, temp_ / "link.wotmod");
  EXPECT_TRUE(open_package_file(temp_ / "link.wotmod"));
}

}  // namespace
}  // namespace murv
