#include "engine/packages/package_meta.h"

#include <utility>

#include "base/zip_archive.h"
#include "engine/game/version_text.h"

namespace murv {
namespace {

constexpr std::string_view MANIFEST_NAME = "meta.xml";
// A real manifest is well under 4 KiB. Anyone can drop a package into the game folder, and a
// package of a megabyte can inflate a manifest to gigabytes: past this bound it is no manifest.
constexpr std::size_t MAX_MANIFEST_SIZE = std::size_t{1} << 20;

// The manifest entry: the one named exactly meta.xml, byte for byte.
std::optional<std::uint64_t> find_meta_xml_entry(const ZipArchive& archive) {
  return archive.find(MANIFEST_NAME);
}

// Finds the manifest and reads it whole. Every way of not getting at the entry is one failure,
// the missing manifest, and so is a manifest beyond the bound; a damaged or undecodable entry
// keeps its own description.
Result<std::string> read_manifest(const ZipArchive& archive) {
  const std::optional<std::uint64_t> index = find_meta_xml_entry(archive);
  if (!index) {
    return fail(std::string(NO_MANIFEST_TEXT));
  }
  Result<ZipEntry> entry = archive.open_entry(*index);
  if (!entry) {
    return fail(std::string(NO_MANIFEST_TEXT));
  }
  auto text = entry->read_text(MAX_MANIFEST_SIZE);
  if (!text) {
    const bool missing = text.error().kind == ZipReadFailure::Kind::Unreachable ||
                         text.error().kind == ZipReadFailure::Kind::TooLarge;
    return fail(missing ? std::string(NO_MANIFEST_TEXT) : text.error().text);
  }
  return std::move(*text);
}

Result<PackageMeta> meta_of_manifest(std::string_view manifest) {
  std::optional<std::string> version = version_from_xml(manifest);
  if (!version) {
    return fail(std::string(NO_VERSION_TEXT));
  }
  std::optional<std::string> id = xml_tag_text(manifest, "id");
  if (id && id->empty()) {
    id.reset();
  }
  return PackageMeta{std::move(*version), std::move(id)};
}

Result<PackageMeta> read_package_meta(Result<ZipArchive> archive) {
  if (!archive) {
    return fail(std::move(archive).error());
  }
  const std::string manifest = MURV_TRY(read_manifest(*archive));
  return meta_of_manifest(manifest);
}

}  // namespace

Result<PackageMeta> read_package_meta_bytes(std::span<const unsigned char> bytes) {
  return read_package_meta(ZipArchive::open_bytes(bytes));
}

Result<PackageMeta> read_package_meta_file(platform::InputFile file) {
  return read_package_meta(ZipArchive::open_file(std::move(file)));
}

std::optional<platform::InputFile> open_package_file(const std::filesystem::path& path) {
  // Only a regular file, and opened without waiting: a named pipe would wait for a writer.
  auto file = platform::InputFile::open_regular(path);
  if (!file) {
    return std::nullopt;
  }
  return std::move(*file);
}

}  // namespace murv
