/*
 * Tests how a release offered remotely is weighed against the built-in mod package, and when the
 * installed package counts as out of date. The first test runs a table of releases through
 * filter_remote_latest and then checks which version target_mod_version picks with and without a
 * release. The second test writes each installed package into a fresh temporary game folder at
 * installed_mod_path and asks mod_needs_update about it.
 */
#include "engine/packages/mod_release.h"

#include <gtest/gtest.h>

#include "base/digest.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/installed_package.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

// Builds a Latest from a version and an optional digest, so each table row fits on one line.
Latest release(std::string version, std::optional<std::string> sha256) {
  Latest latest;
  latest.version = std::move(version);
  latest.sha256 = std::move(sha256);
  return latest;
}

// Each byte goes through unsigned char first, because std::toupper on a negative char is
// undefined; the tests use this to show that digests match whatever their case.
std::string upper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

TEST(FilterRemoteLatest, UsesOnlyANewerOrEqualReleaseThatIsNotTheBuiltInPackage) {
  struct Case {
    std::string name;
    std::optional<Latest> latest;
    bool used;
  };
  // A release is dropped if its digest matches the built-in package in any case, even under a
  // higher version string, or if it is older than 0.3.0. One with no digest cannot be matched, so
  // it is kept.
  const Case cases[] = {
      {"none", std::nullopt, false},
      {"the built-in package", release("0.4.0", upper(*BUILTIN_MOD_SHA256)), false},
      {"older than the built-in one", release("0.2.9", std::string(64, 'a')), false},
      {"same version, other bytes", release("0.3.0", std::string(64, 'a')), true},
      {"newer", release("0.3.1", std::string(64, 'a')), true},
      {"no digest", release("0.4.0", std::nullopt), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filter_remote_latest(c.latest).has_value(), c.used) << c.name;
  }
  // With no release kept the target is 0.3.0, the version the older and same-version rows are
  // measured against.
  EXPECT_EQ(target_mod_version(std::nullopt), "0.3.0");
  EXPECT_EQ(target_mod_version(release("0.4.1", std::nullopt)), "0.4.1");
}

TEST(ModNeedsUpdate, ComparesTheInstalledPackageByDigestThenByVersion) {
  const std::string ours(BUILTIN_MOD_PACKAGE.begin(), BUILTIN_MOD_PACKAGE.end());
  const std::string v040 = test::package_of("com.murv.client", "0.4.0");
  struct Case {
    std::string name;
    std::optional<std::string> installed;
    std::optional<Latest> release;
    bool needed;
  };
  // Per this table, a digest match in any case counts as current, an installed version above the
  // target is left alone, and a file that cannot be read as a package always needs an update.
  const Case cases[] = {
      {"nothing installed", std::nullopt, std::nullopt, true},
      {"the built-in package, no release", ours, std::nullopt, false},
      {"the release, digest in capitals", v040, release("0.4.0", upper(sha256_hex(v040))), false},
      {"same version, other bytes", test::package_of("com.murv.client", "0.4.0"),
       release("0.4.0", std::string(64, 'b')), true},
      {"newer than the target", test::package_of("com.murv.client", "0.5.0"),
       release("0.4.0", sha256_hex(v040)), false},
      {"older than the built-in target", test::package_of("com.murv.client", "0.2.0"), std::nullopt,
       true},
      {"unreadable", std::string("not a package"), std::nullopt, true},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case, so no package written by an earlier row is still present.
    test::TempDir temp;
    const GameInfo game{temp.path(), "1.0.0"};
    if (c.installed) {
      // lexically_relative turns the absolute install path into one under the temporary folder,
      // which is the form temp.write is given here.
      temp.write(installed_mod_path(game).lexically_relative(temp.path()), *c.installed);
    }
    // Each case gets its own empty FileDigests, so no two rows share one.
    FileDigests digests;
    EXPECT_EQ(mod_needs_update(game, c.release, digests), c.needed) << c.name;
  }
}

}  // namespace
}  // namespace murv
