/*
 * Reads each built-in package's version from its manifest and hashes the mod package, each once
 * through its OnceText.
 */
#include "engine/packages/builtin_packages.h"

#include "base/digest.h"
#include "engine/packages/package_meta.h"

namespace murv {

std::string package_version_of_bytes(std::span<const unsigned char> bytes) {
  Result<PackageMeta> meta = read_package_meta_bytes(bytes);
  // An unreadable manifest gives the empty text, not a failure.
  return meta ? std::move(meta->version) : std::string();
}

std::string init_builtin_mod_version() {
  return package_version_of_bytes(BUILTIN_MOD_PACKAGE);
}

std::string init_builtin_gameface_version() {
  return package_version_of_bytes(BUILTIN_GAMEFACE_PACKAGE);
}

std::string init_builtin_mod_sha256() {
  return sha256_hex(BUILTIN_MOD_PACKAGE);
}

}  // namespace murv
