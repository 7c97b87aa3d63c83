/*
 * Decides which mod release to aim at and whether the installed package must be rewritten.
 * filter_remote_latest drops a site record that has the built-in package's digest or is older than
 * it. The other two functions then judge the installed file against that release, or against the
 * built-in package when there is none.
 */
#include "engine/packages/mod_release.h"

#include "base/digest.h"
#include "base/versions.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/installed_package.h"

namespace murv {

std::optional<Latest> filter_remote_latest(std::optional<Latest> latest) {
  if (!latest) {
    return std::nullopt;
  }
  if (digests_equal(latest->sha256.value_or(""), *BUILTIN_MOD_SHA256)) {
    return std::nullopt;
  }
  // Only an older version is dropped: for a site "0.3.0" with other bytes than a built-in "0.3.0",
  // the comparison gives 0 and the record stays.
  if (compare_versions(latest->version, *BUILTIN_MOD_VERSION) < 0) {
    return std::nullopt;
  }
  return latest;
}

std::string target_mod_version(const std::optional<Latest>& release) {
  return release ? release->version : *BUILTIN_MOD_VERSION;
}

bool mod_needs_update(const GameInfo& game, const std::optional<Latest>& release,
                      FileDigests& digests) {
  // A missing or unreadable file fails here and is rewritten.
  const Result<std::string> installed_digest = digests.sha256_hex(installed_mod_path(game));
  if (!installed_digest) {
    return true;
  }
  const std::string target_digest =
      release ? release->sha256.value_or("") : std::string(*BUILTIN_MOD_SHA256);
  if (digests_equal(*installed_digest, target_digest)) {
    return false;
  }
  const std::optional<std::string> installed_version = installed_mod_version(game);
  if (!installed_version) {
    return true;
  }
  // A package newer than the target stays; one of the same version with other bytes is replaced.
  return compare_versions(*installed_version, target_mod_version(release)) <= 0;
}

}  // namespace murv
