#pragma once

#include <chrono>
#include <filesystem>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>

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

// The release's package from the site, checked by size (when the site gives one) and digest
// before anything is stored. Failures: the client's description, "Не вдалося скачати мод: …",
// "Завантаження: сайт відповів …", or the two mismatch texts.
[[nodiscard]] Result<std::string> download_mod_package(const Latest& release,
                                                       std::chrono::milliseconds time_limit,
                                                       std::stop_token stop = {});

struct ModInstallerOptions {
  std::chrono::milliseconds latest_time_limit;
  std::chrono::milliseconds download_time_limit;
};

// The site's own time limits for the latest-release request and the download.
[[nodiscard]] ModInstallerOptions default_mod_installer_options();

// One per process, kept for its life. Installations share the names of the temporary files and
// of the cache's part file, so it lets one run at a time.
class ModInstaller {
 public:
  ModInstaller();
  explicit ModInstaller(ModInstallerOptions options);
  ModInstaller(const ModInstaller&) = delete;
  ModInstaller& operator=(const ModInstaller&) = delete;

  // Installs or updates the mod and OpenWG.Gameface in the game folder, from the site's release
  // (the cache when its digest matches, else a verified download) or from the built-in package.
  // Gives the version aimed at, also when nothing had to be written, or the failure text. The
  // stop token ends the site requests at once when the application ends; every file is written
  // through a temporary and a replace, so an installation cut short leaves no part of a file.
  [[nodiscard]] Result<std::string> install_mod(const GameInfo& game, std::stop_token stop = {});

 private:
  ModInstallerOptions options_;
  std::mutex mutex_;
};

}  // namespace murv
