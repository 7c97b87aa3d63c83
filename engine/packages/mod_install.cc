#include "engine/packages/mod_install.h"

#include <algorithm>
#include <span>
#include <tuple>
#include <vector>

#include "base/digest.h"
#include "base/file_replace.h"
#include "base/file_text.h"
#include "base/http_client.h"
#include "base/platform/files.h"
#include "base/text.h"
#include "base/versions.h"
#include "engine/packages/atomic_write.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/gameface.h"
#include "engine/packages/installed_package.h"
#include "engine/packages/mod_release.h"
#include "engine/packages/package_meta.h"
#include "engine/site/fetch_latest.h"
#include "engine/site/site_api.h"

namespace murv {
namespace {

std::span<const unsigned char> bytes_of(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// A cached package larger than this is not read: the real package is about 1.5 MB, and the cache
// file, like any file in the user's folders, may be anything.
constexpr std::size_t MAX_CACHED_PACKAGE = std::size_t{256} << 20;

// The cached package, when its digest is the release's; its length is not compared.
std::optional<std::string> cached_package(const Latest& release) {
  std::optional<std::string> cached = read_file_bytes(cached_mod_path(), MAX_CACHED_PACKAGE);
  if (!cached || !digests_equal(sha256_hex(*cached), release.sha256.value_or(""))) {
    return std::nullopt;
  }
  return cached;
}

// Keeps a verified download for the next installation. Every failure only ends the caching.
void cache_package(const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(cache_dir(), error);
  if (error) {
    return;
  }
  std::ignore = replace_file(cached_mod_path(), bytes_of(bytes));
}

// The text of an installation that the application's end has stopped; no one reads it.
Result<void> ended_by_stop(const std::stop_token& stop) {
  if (stop.stop_requested()) {
    return fail(std::string(STOPPED_ERROR));
  }
  return {};
}

Result<std::string> release_package(const Latest& release, std::chrono::milliseconds time_limit,
                                    const std::stop_token& stop) {
  if (std::optional<std::string> cached = cached_package(release)) {
    return std::move(*cached);
  }
  std::string body = MURV_TRY(download_mod_package(release, time_limit, stop));
  MURV_TRY(ended_by_stop(stop));
  cache_package(body);
  return body;
}

// Whether the bytes are a package of version 0.3.0 or newer.
bool is_current_generation(const std::string& bytes) {
  const Result<PackageMeta> meta = read_package_meta_bytes(bytes_of(bytes));
  return meta && compare_versions(meta->version, "0.3.0") >= 0;
}

Result<void> remove_replaced_packages(const std::filesystem::path& mods, bool newer) {
  std::error_code error;
  std::filesystem::directory_iterator it(mods, error);
  if (error == std::errc::no_such_file_or_directory) {
    return {};
  }
  MURV_TRY(map_write_error(error));
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) {
      break;  // the rest of the listing cannot be read; what was removed stays removed
    }
    if (is_replaced_mod_package(path_text(it->path().filename()), newer)) {
      // A folder of such a name stays: only files are deleted.
      std::ignore = platform::remove_file(it->path());
    }
  }
  return {};
}

// Whether the installed mod package is newer than `version`, as when an installation that fell
// back to the built-in package leaves a newer one in place.
bool installed_mod_is_newer(const GameInfo& game, const std::string& version) {
  const std::optional<std::string> installed = installed_mod_version(game);
  return installed && compare_versions(*installed, version) > 0;
}

// True when it wrote the built-in package.
Result<bool> install_gameface(const std::filesystem::path& mods) {
  const std::vector<GamefacePackage> found = find_gameface_packages(mods);
  if (!gameface_needs_install(found, *BUILTIN_GAMEFACE_VERSION)) {
    return false;
  }
  const std::filesystem::path target = mods / GAMEFACE_PACKAGE_FILE_NAME;
  MURV_TRY(write_file_atomic(target, BUILTIN_GAMEFACE_PACKAGE));
  // The list was made before the write: a package found under the very name just written stays,
  // now holding the new bytes.
  for (const GamefacePackage& package : found) {
    if (!ascii_iequals(path_text(package.path), path_text(target))) {
      std::ignore = platform::remove_file(package.path);
    }
  }
  return true;
}

}  // namespace

bool is_replaced_mod_package(std::string_view file_name, bool newer) {
  const std::string name = ascii_lower(file_name);
  if (name == MOD_PACKAGE_FILE_NAME || !name.ends_with(".wotmod")) {
    return false;
  }
  return name.starts_with("com.murv.client") || (newer && name.starts_with("com.murv.hangar"));
}

Result<std::string> download_mod_package(const Latest& release,
                                         std::chrono::milliseconds time_limit,
                                         std::stop_token stop) {
  // A longer body can match neither the release's size nor, without one, its digest.
  const std::uint64_t limit =
      release.size != 0 ? std::min(release.size, MOD_PACKAGE_CEILING) : MOD_PACKAGE_CEILING;
  const std::string_view too_large = release.size != 0 ? SIZE_MISMATCH_TEXT : DIGEST_MISMATCH_TEXT;
  std::string body = MURV_TRY(site_download(SiteEndpoint::Download, time_limit, limit,
                                            {.no_connection = MOD_DOWNLOAD_FAILED_TEXT,
                                             .bad_status = MOD_DOWNLOAD_STATUS_TEXT,
                                             .too_large = too_large},
                                            std::move(stop)));
  if (release.size != 0 && release.size != body.size()) {
    return fail(std::string(SIZE_MISMATCH_TEXT));
  }
  if (!digests_equal(sha256_hex(body), release.sha256.value_or(""))) {
    return fail(std::string(DIGEST_MISMATCH_TEXT));
  }
  return body;
}

ModInstallerOptions default_mod_installer_options() {
  return {endpoint_info(SiteEndpoint::Latest).time_limit,
          endpoint_info(SiteEndpoint::Download).time_limit};
}

ModInstaller::ModInstaller() : ModInstaller(default_mod_installer_options()) {}

ModInstaller::ModInstaller(ModInstallerOptions options) : options_(options) {}

Result<ModInstallation> ModInstaller::install_mod(const GameInfo& game, std::stop_token stop) {
  const std::lock_guard lock(mutex_);
  RequestResult<Latest> latest = fetch_latest(options_.latest_time_limit, stop);
  if (!latest && latest.error().stage == RequestStage::Stopped) {
    return fail(std::move(latest.error().text));
  }
  const std::optional<Latest> release =
      filter_remote_latest(latest ? std::optional<Latest>(std::move(*latest)) : std::nullopt);
  const std::filesystem::path mods = mods_version_dir(game);

  bool wrote_mod = false;
  if (mod_needs_update(game, release, digests_)) {
    std::string bytes;
    if (release) {
      bytes = MURV_TRY(release_package(*release, options_.download_time_limit, stop));
    } else {
      bytes.assign(BUILTIN_MOD_PACKAGE.begin(), BUILTIN_MOD_PACKAGE.end());
    }
    MURV_TRY(ended_by_stop(stop));
    MURV_TRY(write_file_atomic(mods / MOD_PACKAGE_FILE_NAME, bytes_of(bytes)));
    MURV_TRY(remove_replaced_packages(mods, is_current_generation(bytes)));
    wrote_mod = true;
  }
  MURV_TRY(ended_by_stop(stop));
  const bool wrote_gameface = MURV_TRY(install_gameface(mods));

  std::string version = target_mod_version(release);
  if (wrote_mod || wrote_gameface) {
    last_written_ = Written{mods, version};
    const ModInstallOutcome outcome = wrote_mod || !installed_mod_is_newer(game, version)
                                          ? ModInstallOutcome::Installed
                                          : ModInstallOutcome::GamefaceBesideNewerMod;
    return ModInstallation{std::move(version), outcome};
  }
  // Files that this installer made current were announced by the caller of the installation
  // that wrote them; a caller whose installation overlapped with that one has nothing to tell.
  const bool earlier =
      last_written_ && last_written_->mods == mods && last_written_->version == version;
  return ModInstallation{std::move(version), earlier ? ModInstallOutcome::InstalledEarlier
                                                     : ModInstallOutcome::AlreadyCurrent};
}

}  // namespace murv
