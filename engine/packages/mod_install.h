#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/file_digests.h"
#include "base/result.h"
#include "engine/game/game_info.h"
#include "engine/packages/packages_texts.h"
#include "engine/site/site_records.h"

// Brings the game's versioned mods folder to the wanted state: the mod package in the target
// version, no older copies of the mod beside it, and OpenWG.Gameface in at least the required
// version.
namespace murv {

// Whether the clean-up after writing the mod package removes a file of this name from the mods
// folder: other copies of the mod always, the old hangar mod only when the package just written
// is 0.3.0 or newer. `newer` says whether it is.
[[nodiscard]] bool is_replaced_mod_package(std::string_view file_name, bool newer);

// The most bytes of a mod package that are downloaded when the release gives no size, and in any
// case: the real package is about 1.5 MB.
inline constexpr std::uint64_t MOD_PACKAGE_CEILING = std::uint64_t{64} << 20;

// The release's package from the site, checked by size (when the site gives one) and digest
// before anything is stored. At most the release's size is read (MOD_PACKAGE_CEILING without one,
// or above it): a body announced or grown longer fails as the whole body would have, with the
// size text, or without a size with the digest text. Failures: the client's description,
// "Не вдалося скачати мод: …", "Завантаження: сайт відповів …", or the two mismatch texts.
[[nodiscard]] Result<std::string> download_mod_package(const Latest& release,
                                                       std::chrono::milliseconds time_limit,
                                                       std::stop_token stop = {});

struct ModInstallerOptions {
  std::chrono::milliseconds latest_time_limit;
  std::chrono::milliseconds download_time_limit;
};

// The site's own time limits for the latest-release request and the download.
[[nodiscard]] ModInstallerOptions default_mod_installer_options();

// What an installation found to do.
enum class ModInstallOutcome {
  // It wrote the mod package, the Gameface package or both, and the mod package is the version
  // aimed at.
  Installed,
  // It wrote only the Gameface package: the installed mod package is newer than the version
  // aimed at and stayed, so the mod was not brought to that version.
  GamefaceBesideNewerMod,
  // Nothing had to be written: the files were current already.
  AlreadyCurrent,
  // Nothing had to be written because an earlier installation of this installer wrote this
  // version into this folder, as when this call waited for an overlapping one. The caller of
  // that installation tells of it.
  InstalledEarlier,
};

struct ModInstallation {
  std::string version;  // the version aimed at (target_mod_version of the release)
  ModInstallOutcome outcome;
};

// One per process, kept for its life. Installations share the names of the temporary files and
// of the cache's part file, so it lets one run at a time, and it remembers the last one that
// wrote, so that a caller that waited for it learns that its work is done.
class ModInstaller {
 public:
  ModInstaller();
  explicit ModInstaller(ModInstallerOptions options);
  ModInstaller(const ModInstaller&) = delete;
  ModInstaller& operator=(const ModInstaller&) = delete;

  // Installs or updates the mod and OpenWG.Gameface in the game folder, from the site's release
  // (the cache when its digest matches, else a verified download) or from the built-in package.
  // Gives the version aimed at, also when nothing had to be written, with what was done, or the
  // failure text. The stop token ends the site requests within milliseconds when the application
  // ends, and a stopped installation writes nothing from then on: a latest-release request ended
  // by the stop is no sign that the site has no release, so it never falls back to the built-in
  // package. Every file is written through a temporary and a replace, so an installation cut
  // short leaves no part of a file.
  [[nodiscard]] Result<ModInstallation> install_mod(const GameInfo& game,
                                                    std::stop_token stop = {});

 private:
  // The mods folder and the version of the last installation that wrote and succeeded.
  struct Written {
    std::filesystem::path mods;
    std::string version;
  };

  ModInstallerOptions options_;
  // The installed package's digest, read again only when the package has changed.
  FileDigests digests_;
  std::mutex mutex_;
  std::optional<Written> last_written_;  // guarded by mutex_
};

}  // namespace murv
