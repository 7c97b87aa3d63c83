#include "engine/packages/gameface.h"

#include <system_error>

#include "base/file_kind.h"
#include "base/text.h"
#include "base/versions.h"
#include "engine/packages/package_meta.h"

namespace murv {
namespace {

bool has_package_name(const std::filesystem::path& path) {
  // A name that is not valid UTF-8 counts as empty, and so never ends in .wotmod.
  const std::string name = ascii_lower(file_name_text(path).value_or(std::string()));
  return name.ends_with(".wotmod");
}

// The package's version when the file is a Gameface package; none otherwise.
std::optional<std::string> gameface_version_of(const std::filesystem::path& path) {
  std::optional<platform::InputFile> file = open_package_file(path);
  if (!file) {
    return std::nullopt;
  }
  Result<PackageMeta> meta = read_package_meta_file(std::move(*file));
  if (!meta || !meta->id || !ascii_iequals(*meta->id, GAMEFACE_PACKAGE_ID)) {
    return std::nullopt;
  }
  return std::move(meta->version);
}

// Whether `folder`, `depth` + 1 folders below the searched one, is the same folder as one of the
// folders above it: a link back up, through which the search would only find the same files again
// under longer names (and an installation would then delete a package it keeps by one of them).
bool loops_back(const std::filesystem::path& folder, std::uint32_t depth) {
  std::filesystem::path above = folder.parent_path();
  for (std::uint32_t level = 0; level <= depth; ++level, above = above.parent_path()) {
    std::error_code error;
    if (std::filesystem::equivalent(folder, above, error)) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<GamefacePackage> find_gameface_packages(const std::filesystem::path& folder) {
  std::vector<GamefacePackage> found;
  scan_gameface_packages(folder, 0, found);
  return found;
}

void scan_gameface_packages(const std::filesystem::path& folder, std::uint32_t depth,
                            std::vector<GamefacePackage>& found) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) {
    return;
  }
  // The listing's own order, unsorted. A failed step of the listing ends it.
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) {
      return;
    }
    const std::filesystem::path path = entries->path();
    // Links are followed; a path whose kind cannot be read is no folder.
    if (is_existing_folder(path)) {
      if (depth < GAMEFACE_SEARCH_DEPTH && !loops_back(path, depth)) {
        scan_gameface_packages(path, depth + 1, found);
      }
      continue;
    }
    if (!has_package_name(path)) {
      continue;
    }
    if (std::optional<std::string> version = gameface_version_of(path)) {
      found.push_back({path, std::move(*version)});
    }
  }
}

std::optional<std::string> best_gameface_version(const std::vector<GamefacePackage>& packages) {
  if (packages.empty()) {
    return std::nullopt;
  }
  const std::string* best = &packages.front().version;
  for (auto it = packages.begin() + 1; it != packages.end(); ++it) {
    if (compare_versions(*best, it->version) <= 0) {
      best = &it->version;
    }
  }
  return *best;
}

bool gameface_needs_install(const std::vector<GamefacePackage>& packages,
                            std::string_view required) {
  const std::optional<std::string> best = best_gameface_version(packages);
  return !best || compare_versions(*best, required) < 0;
}

}  // namespace murv
