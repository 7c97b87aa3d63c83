#include "engine/packages/builtin_packages.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/digest.h"
#include "engine/packages/package_meta.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

std::string_view text_of(std::span<const unsigned char> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The SHA-256 of the stand-in mod package that the build packs from the payload's sources, as
// sha256sum gives it for the packed file. The same sources always pack to the same bytes, so only
// a change of those sources changes it (and the packing tool's test then names the new digest).
constexpr std::string_view STAND_IN_MOD_SHA256 =
    "c8678fddcb0aa76846826d7f78f87f498161083450851320f3e7293e563d33ca";

// The mod package file that the build was told to build in instead of the stand-in; empty when
// it packs the stand-in. A build that does not say (the Windows build's tests) is checked against
// the stand-in.
#ifdef MURV_MOD_PACKAGE_FILE
constexpr std::string_view NAMED_MOD_PACKAGE = MURV_MOD_PACKAGE_FILE;
#else
constexpr std::string_view NAMED_MOD_PACKAGE = "";
#endif

TEST(BuiltinPackages, ReadBackAsTheModAndGameface) {
  const Result<PackageMeta> mod = read_package_meta_bytes(BUILTIN_MOD_PACKAGE);
  ASSERT_TRUE(mod) << mod.error();
  EXPECT_EQ(mod->version, "0.3.0");
  EXPECT_EQ(mod->id, "com.murv.client");

  const Result<PackageMeta> gameface = read_package_meta_bytes(BUILTIN_GAMEFACE_PACKAGE);
  ASSERT_TRUE(gameface) << gameface.error();
  EXPECT_EQ(gameface->version, "1.2.2");
  EXPECT_EQ(gameface->id, "net.openwg.gameface");
}

// The form that the game and the installation expect of both packages, real ones included: one
// whole ZIP archive, the manifest first, every entry stored, no comment.
TEST(BuiltinPackages, AreWholeStoredArchivesWithTheManifestFirst) {
  for (const std::span<const unsigned char> package :
       {BUILTIN_MOD_PACKAGE, BUILTIN_GAMEFACE_PACKAGE}) {
    const std::string_view bytes = text_of(package);
    ASSERT_GE(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string_view("PK\x03\x04", 4));
    // With no comment, the end record is the archive's last 22 bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 22, 4), std::string_view("PK\x05\x06", 4));
    const test::ZipListing listing = test::list_zip(bytes);
    EXPECT_EQ(listing.comment, "");
    ASSERT_GT(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries.front().name, "meta.xml");
    for (const test::ZipListing::Entry& entry : listing.entries) {
      EXPECT_EQ(entry.method, 0) << entry.name;
      EXPECT_FALSE(entry.encrypted) << entry.name;
    }
  }
}

// The built-in digest is checked against one made apart from the built-in bytes: the stand-in's
// known digest, or that of the package file that the build named, read from the disk.
TEST(BuiltinPackages, ModDigestIsThatOfThePackageFileTheBuildTookIn) {
  std::string expected(STAND_IN_MOD_SHA256);
  if (!NAMED_MOD_PACKAGE.empty()) {
    const Result<std::string> named = file_sha256_hex(std::string(NAMED_MOD_PACKAGE));
    ASSERT_TRUE(named) << named.error();
    expected = *named;
  }
  EXPECT_EQ(BUILTIN_MOD_SHA256.get(), expected) << "package file: " << NAMED_MOD_PACKAGE;
}

TEST(BuiltinPackages, OnceInitialisedTexts) {
  EXPECT_EQ(BUILTIN_MOD_VERSION.get(), "0.3.0");
  EXPECT_EQ(*BUILTIN_GAMEFACE_VERSION, "1.2.2");

  // Every thread sees the one value that the first caller computed.
  std::vector<const std::string*> seen(8);
  {
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      threads.emplace_back([&seen, i] { seen[i] = &BUILTIN_MOD_SHA256.get(); });
    }
  }
  for (const std::string* value : seen) {
    EXPECT_EQ(value, &BUILTIN_MOD_SHA256.get());
  }
}

TEST(BuiltinPackages, VersionOfUnreadableBytesIsEmpty) {
  EXPECT_EQ(package_version_of_bytes({}), "");
  EXPECT_EQ(package_version_of_bytes(test::as_bytes("not a package")), "");
  const std::string no_version = test::package_with_manifest("<root><id>a</id></root>");
  EXPECT_EQ(package_version_of_bytes(test::as_bytes(no_version)), "");
  const std::string good = test::package_of("another.package", "4.5.6");
  EXPECT_EQ(package_version_of_bytes(test::as_bytes(good)), "4.5.6");
}

int pack(const std::filesystem::path& output, const std::string& id,
         const std::filesystem::path& list) {
  const std::string command = std::string("'") + MURV_PACK_WOTMOD + "' '" + output.string() +
                              "' '" + MURV_PAYLOAD_DIR + "/" + id + "' '" + list.string() +
                              "' 2>/dev/null";
  return std::system(command.c_str());
}

class PackingTool : public test::TempDirTest {};

TEST_F(PackingTool, PacksTheStandInsReproducibly) {
  const struct {
    const char* id;
    const char* version;
    std::string_view sha256;  // empty: not pinned
  } packages[] = {{"com.murv.client", "0.3.0", STAND_IN_MOD_SHA256},
                  {"net.openwg.gameface", "1.2.2", ""}};
  for (const auto& package : packages) {
    SCOPED_TRACE(package.id);
    const std::filesystem::path list = std::string(MURV_PAYLOAD_DIR) + "/" + package.id + ".list";
    ASSERT_EQ(pack(temp_ / "first.wotmod", package.id, list), 0);
    ASSERT_EQ(pack(temp_ / "second.wotmod", package.id, list), 0);
    const std::string first = test::read_all(temp_ / "first.wotmod");
    EXPECT_EQ(first, test::read_all(temp_ / "second.wotmod"));
    if (!package.sha256.empty()) {
      EXPECT_EQ(sha256_hex(first), package.sha256)
          << "the stand-in's sources have changed: its new digest is the one to pin";
    }

    const Result<PackageMeta> meta = read_package_meta_bytes(test::as_bytes(first));
    ASSERT_TRUE(meta) << meta.error();
    EXPECT_EQ(meta->version, package.version);
    EXPECT_EQ(meta->id, package.id);
    EXPECT_GT(test::list_zip(first).entries.size(), 1u);
  }
}

TEST_F(PackingTool, RefusesBadLists) {
  const struct {
    const char* label;
    const char* list;
  } cases[] = {
      {"manifest second", "res/\nmeta.xml\n"},
      {"no entries", "# nothing\n"},
      {"a name that climbs out", "meta.xml\n../meta.xml\n"},
      {"a missing file", "meta.xml\nres/missing.txt\n"},
  };
  for (const auto& c : cases) {
    const std::filesystem::path list = temp_.write("entries.list", c.list);
    EXPECT_NE(pack(temp_ / "out.wotmod", "com.murv.client", list), 0) << c.label;
    EXPECT_FALSE(std::filesystem::exists(temp_ / "out.wotmod")) << c.label;
  }
}

}  // namespace
}  // namespace murv
