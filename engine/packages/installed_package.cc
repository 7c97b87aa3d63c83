/*
 * Builds the mod package's paths under the game's versioned mods folder and the cache folder, and
 * reads the installed package's version from its manifest.
 */
#include "engine/packages/installed_package.h"

#include "base/app_folders.h"
#include "engine/packages/package_meta.h"

namespace murv {

std::filesystem::path mods_version_dir(const GameInfo& game) {
  return game.path / "mods" / game.version;
}

std::filesystem::path installed_mod_path(const GameInfo& game) {
  return mods_version_dir(game) / MOD_PACKAGE_FILE_NAME;
}

std::optional<std::string> installed_mod_version(const GameInfo& game) {
  std::optional<platform::InputFile> file = open_package_file(installed_mod_path(game));
  if (!file) {
    return std::nullopt;
  }
  Result<PackageMeta> meta = read_package_meta_file(std::move(*file));
  // A missing or unopenable file and an unreadable manifest both give none, so callers cannot tell
  // them apart.
  if (!meta) {
    return std::nullopt;
  }
  return std::move(meta->version);
}

std::filesystem::path cache_dir() {
  return local_app_dir() / "cache";
}

std::filesystem::path cached_mod_path() {
  return cache_dir() / MOD_PACKAGE_FILE_NAME;
}

}  // namespace murv
