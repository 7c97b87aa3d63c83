#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "base/platform/files.h"
#include "base/result.h"
#include "engine/packages/packages_texts.h"

// Reading a mod package's manifest. A .wotmod package is a ZIP archive with an entry meta.xml at
// its top level; of that manifest only the version and the id are read, by plain text search.
// Only the archive's central directory and the manifest entry are read, never the other entries.
namespace murv {

struct PackageMeta {
  // The package version, such as "0.3.0": ASCII digits with two or three inner dots. Never empty.
  std::string version;
  // The trimmed text of the first <id> element; none when there is none or it is blank.
  std::optional<std::string> id;
};

// The failure texts of the readers that are the system's own; the others are the ZIP reader's
// descriptions of what went wrong.
// (NO_MANIFEST_TEXT, NO_VERSION_TEXT in packages_texts.h.)

// Reads a package held in memory, in place: the bytes are neither copied nor changed.
[[nodiscard]] Result<PackageMeta> read_package_meta_bytes(std::span<const unsigned char> bytes);

// Reads a package file that the caller has opened. The file is closed before the call returns,
// whatever the outcome.
[[nodiscard]] Result<PackageMeta> read_package_meta_file(platform::InputFile file);

// Opens a package file for reading; none when it cannot be opened or is not a regular file (a
// named pipe would block the open, a device would never end).
[[nodiscard]] std::optional<platform::InputFile> open_package_file(
    const std::filesystem::path& path);

}  // namespace murv
