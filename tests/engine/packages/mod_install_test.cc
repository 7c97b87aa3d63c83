#include "engine/packages/mod_install.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>

#include "base/digest.h"
#include "base/file_replace.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/installed_package.h"
#include "tests/support/loopback_site.h"
#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

using namespace std::chrono_literals;
using test::json_reply;
using test::LoopbackSite;

constexpr std::string_view LATEST = "/api/client-mod/latest";
constexpr std::string_view DOWNLOAD = "/api/client-mod/download";

std::string builtin_mod() {
  return {BUILTIN_MOD_PACKAGE.begin(), BUILTIN_MOD_PACKAGE.end()};
}

std::string latest_json(const std::string& version, const std::string& sha256, std::size_t size) {
  return R"({"version":")" + version + R"(","sha256":")" + sha256 + R"(","size":)" +
         std::to_string(size) + R"(,"sizeLabel":"1 KB"})";
}

test::ScriptedReply package_reply(std::string package) {
  test::ScriptedReply reply;
  reply.body = std::move(package);
  reply.content_type = "application/octet-stream";
  return reply;
}

class ModInstall : public test::TempDirTest {
 protected:
  ModInstall()
      : local_("LOCALAPPDATA", (temp_ / "local").string()),
        base_("MURV_API_BASE", site_.base()),
        game_{temp_ / "game", "1.28.0.0"},
        release_(test::package_of("com.murv.client", "0.4.0")) {}

  std::filesystem::path mods() const { return temp_ / "game" / "mods" / "1.28.0.0"; }
  std::filesystem::path installed() const { return mods() / "com.murv.client.wotmod"; }

  void offer_release(const std::string& package, std::size_t size, std::string digest = "") {
    site_.on(LATEST,
             json_reply(latest_json("0.4.0", digest.empty() ? sha256_hex(package) : digest, size)));
    site_.on(DOWNLOAD, package_reply(package));
  }

  std::size_t requests_to(std::string_view path) const {
    std::size_t count = 0;
    for (const test::RecordedRequest& request : site_.requests()) {
      count += request.path == path ? 1 : 0;
    }
    return count;
  }

  Result<ModInstallation> install() { return installer_.install_mod(game_); }

  LoopbackSite site_;
  test::ScopedEnv local_;
  test::ScopedEnv base_;
  GameInfo game_;
  std::string release_;
  ModInstaller installer_{{2s, 2s}};
};

TEST_F(ModInstall, WritesTheBuiltInPackagesWhenTheSiteIsUnreachable) {
  test::ScopedEnv unreachable("MURV_API_BASE",
                              "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  ASSERT_EQ(install().value().version, "0.3.0");
  EXPECT_EQ(test::read_all(installed()), builtin_mod());
  const std::string gameface = test::read_all(mods() / "net.openwg.gameface_1.2.2.wotmod");
  EXPECT_EQ(gameface,
            std::string(BUILTIN_GAMEFACE_PACKAGE.begin(), BUILTIN_GAMEFACE_PACKAGE.end()));
}

TEST_F(ModInstall, DownloadsAVerifiedReleaseAndKeepsItInTheCache) {
  offer_release(release_, release_.size());
  ASSERT_EQ(install().value().version, "0.4.0");
  EXPECT_EQ(test::read_all(installed()), release_);
  EXPECT_EQ(test::read_all(cached_mod_path()), release_);
  EXPECT_EQ(test::entry_names(cache_dir()), "com.murv.client.wotmod");
  EXPECT_EQ(requests_to(DOWNLOAD), 1u);
}

TEST_F(ModInstall, TakesACachedPackageOnlyByItsDigest) {
  offer_release(release_, release_.size());
  temp_.write("local/Murv/updater/cache/com.murv.client.wotmod", release_ + "x");  // stale
  ASSERT_TRUE(install());
  EXPECT_EQ(requests_to(DOWNLOAD), 1u);
  EXPECT_EQ(test::read_all(cached_mod_path()), release_);

  std::filesystem::remove(installed());
  ASSERT_TRUE(install());
  EXPECT_EQ(requests_to(DOWNLOAD), 1u) << "the cache holds the release now";
  EXPECT_EQ(test::read_all(installed()), release_);
}

// A cache that cannot take the package (a folder holds its name) leaves the installation alone
// and nothing of the attempt behind.
TEST_F(ModInstall, AFailedCacheWriteLeavesNoPartFile) {
  offer_release(release_, release_.size());
  temp_.make_dir("local/Murv/updater/cache/com.murv.client.wotmod/inner");
  ASSERT_TRUE(install());
  EXPECT_EQ(test::read_all(installed()), release_);
  EXPECT_EQ(test::entry_names(cache_dir()), "com.murv.client.wotmod");
}

TEST_F(ModInstall, RefusesADownloadThatFailsItsChecks) {
  struct Case {
    std::string name;
    std::string body;
    std::size_t declared_size;
    std::string text;
  };
  const Case cases[] = {
      {"one byte short", release_.substr(0, release_.size() - 1), release_.size(),
       "Розмір файла не збігається з маніфестом."},
      {"other bytes, no size", release_ + "x", 0,
       "SHA-256 файла не збігається з сайтом. Файл не записано."},
  };
  for (const Case& c : cases) {
    site_.on(LATEST, json_reply(latest_json("0.4.0", sha256_hex(release_), c.declared_size)));
    site_.on(DOWNLOAD, package_reply(c.body));
    EXPECT_EQ(install().error(), c.text) << c.name;
    EXPECT_FALSE(std::filesystem::exists(installed())) << c.name;
    EXPECT_FALSE(std::filesystem::exists(cached_mod_path())) << c.name;
  }
}

TEST_F(ModInstall, ReportsDownloadFailuresWithTheirTexts) {
  site_.on(LATEST, json_reply(latest_json("0.4.0", sha256_hex(release_), 0)));
  site_.on(DOWNLOAD, json_reply("", 500));
  EXPECT_EQ(install().error(), "Завантаження: сайт відповів 500 Internal Server Error.");

  test::ScriptedReply stalled = package_reply(release_);
  stalled.stall_before_head = 5s;
  site_.on(DOWNLOAD, stalled);
  ModInstaller impatient({2s, 200ms});
  EXPECT_EQ(impatient.install_mod(game_).error(),
            "Не вдалося скачати мод: error sending request for url (" + site_.url(DOWNLOAD) + ")");
}

// A download reads no more than the release's size (or, without one, the ceiling): a body that
// announces more fails from its head, and one that grows past the bound is cut off there, with
// the text that the whole body would have got. Nothing is written or cached. The stalled bodies
// would otherwise run into the time limit, and the endless ones into the memory's end.
TEST_F(ModInstall, DownloadsNoMoreThanTheReleasesSize) {
  const std::string size_text = "Розмір файла не збігається з маніфестом.";
  const std::string digest_text = "SHA-256 файла не збігається з сайтом. Файл не записано.";
  struct Case {
    const char* name;
    std::size_t declared_size;
    test::ScriptedReply reply;
    std::string text;
  };
  const auto announcing = [](std::uint64_t length) {
    test::ScriptedReply reply = package_reply("PK");
    reply.announced_length = length;
    reply.stall_in_body = std::chrono::hours(1);
    return reply;
  };
  test::ScriptedReply endless = package_reply(std::string(64 << 10, 'x'));
  endless.endless = true;
  const Case cases[] = {
      {"a gibibyte announced for a size of 1,390", 1390, announcing(std::uint64_t{1} << 30),
       size_text},
      {"one byte more than the size announced", release_.size(), announcing(release_.size() + 1),
       size_text},
      {"endless for the release's size", release_.size(), endless, size_text},
      {"the ceiling and one byte announced, no size", 0, announcing(MOD_PACKAGE_CEILING + 1),
       digest_text},
  };
  // Only the bound may end the downloads: a time limit would give another text.
  ModInstaller patient({10min, 10min});
  for (const Case& c : cases) {
    site_.on(LATEST, json_reply(latest_json("0.4.0", sha256_hex(release_), c.declared_size)));
    site_.on(DOWNLOAD, c.reply);
    EXPECT_EQ(patient.install_mod(game_).error(), c.text) << c.name;
    EXPECT_FALSE(std::filesystem::exists(installed())) << c.name;
    EXPECT_FALSE(std::filesystem::exists(cached_mod_path())) << c.name;
  }
}

// Without a size, a body without end is cut off at the ceiling, with the text of a body whose
// digest is not the release's.
TEST_F(ModInstall, DownloadsNoMoreThanTheCeilingWithoutASize) {
  site_.on(LATEST, json_reply(latest_json("0.4.0", sha256_hex(release_), 0)));
  test::ScriptedReply endless = package_reply(std::string(64 << 10, 'x'));
  endless.endless = true;
  site_.on(DOWNLOAD, endless);
  // Only the ceiling may end the download: a time limit would give another text.
  ModInstaller patient({10min, 10min});
  EXPECT_EQ(patient.install_mod(game_).error(),
            "SHA-256 файла не збігається з сайтом. Файл не записано.");
  EXPECT_FALSE(std::filesystem::exists(installed()));
  EXPECT_FALSE(std::filesystem::exists(cached_mod_path()));
}

// An exit while the latest-release request waits for the site's head: the stopped request is no
// sign that the site has no release, so the built-in package is not written in its place. The
// game folder stays as it was.
TEST_F(ModInstall, StopDuringTheLatestRequestWritesNothing) {
  const std::string old_package = test::package_of("com.murv.client", "0.2.0");
  temp_.write(installed().lexically_relative(temp_.path()), old_package);
  site_.hold(LATEST);
  ModInstaller patient({10min, 10min});
  std::stop_source stop;
  std::jthread stopper([&] {
    while (requests_to(LATEST) == 0) {
      std::this_thread::sleep_for(10ms);
    }
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  const Result<ModInstallation> result = patient.install_mod(game_, stop.get_token());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2min) << "the request ran on";
  ASSERT_FALSE(result) << "installed " << result->version;
  EXPECT_EQ(test::read_all(installed()), old_package);
  EXPECT_FALSE(std::filesystem::exists(mods() / "net.openwg.gameface_1.2.2.wotmod"));
  EXPECT_EQ(requests_to(DOWNLOAD), 0u);
}

// An exit during an installation ends its download and leaves the game folder as it was: the old
// package whole, no part of the new one, nothing in the cache.
TEST_F(ModInstall, StopDuringTheDownloadLeavesTheOldPackageWhole) {
  const std::string old_package = test::package_of("com.murv.client", "0.3.5");
  temp_.write(installed().lexically_relative(temp_.path()), old_package);
  site_.on(LATEST, json_reply(latest_json("0.4.0", sha256_hex(release_), 0)));
  test::ScriptedReply slow = package_reply(release_ + std::string(1 << 20, 'x'));
  slow.stall_in_body = std::chrono::hours(1);
  site_.on(DOWNLOAD, slow);
  ModInstaller patient({10min, 10min});
  std::stop_source stop;
  std::jthread stopper([&] {
    while (requests_to(DOWNLOAD) == 0) {
      std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(100ms);
    stop.request_stop();
  });
  const auto started = std::chrono::steady_clock::now();
  const Result<ModInstallation> result = patient.install_mod(game_, stop.get_token());
  // Only a bound against a hang: neither the site nor the time limits would end it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2min) << "the download ran on";
  ASSERT_FALSE(result);
  EXPECT_EQ(test::read_all(installed()), old_package);
  for (const auto& entry : std::filesystem::directory_iterator(mods())) {
    EXPECT_EQ(entry.path().filename(), "com.murv.client.wotmod") << "left in the mods folder";
  }
  EXPECT_FALSE(std::filesystem::exists(cache_dir())) << "a part of the download was cached";
}

TEST_F(ModInstall, AnUpToDatePackageIsNotRewrittenWhateverTheDigestsCase) {
  temp_.write(installed().lexically_relative(temp_.path()), release_);
  std::string upper = sha256_hex(release_);
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  offer_release(release_, release_.size(), upper);
  const auto written_at = std::filesystem::last_write_time(installed());

  ASSERT_EQ(install().value().version, "0.4.0");
  EXPECT_EQ(std::filesystem::last_write_time(installed()), written_at);
  EXPECT_EQ(requests_to(DOWNLOAD), 0u);
  EXPECT_TRUE(std::filesystem::exists(mods() / "net.openwg.gameface_1.2.2.wotmod"))
      << "the Gameface step runs all the same";
}

TEST_F(ModInstall, ANewerInstalledPackageStays) {
  const std::string newer = test::package_of("com.murv.client", "0.5.0");
  temp_.write(installed().lexically_relative(temp_.path()), newer);
  offer_release(release_, release_.size());
  ASSERT_EQ(install().value().version, "0.4.0");
  EXPECT_EQ(test::read_all(installed()), newer);
}

// Whether the installation wrote, found the files current, or found them as an earlier
// installation of the same installer left them in the same folder and version: what a caller
// learns that waited for an overlapping one.
TEST_F(ModInstall, TellsWhetherItOrAnEarlierInstallationWroteTheFiles) {
  offer_release(release_, release_.size());
  ModInstaller another_process({2s, 2s});
  const std::filesystem::path gameface = mods() / "net.openwg.gameface_1.2.2.wotmod";
  struct Step {
    const char* name;
    ModInstaller& installer;
    ModInstallOutcome outcome;
  };
  const auto install_with = [&](const Step& step) {
    const Result<ModInstallation> done = step.installer.install_mod(game_);
    ASSERT_TRUE(done) << step.name << ": " << done.error();
    EXPECT_EQ(done->version, "0.4.0") << step.name;
    EXPECT_EQ(done->outcome, step.outcome) << step.name;
  };
  install_with({"first", installer_, ModInstallOutcome::Installed});
  install_with({"the same installer again", installer_, ModInstallOutcome::InstalledEarlier});
  install_with({"another process's", another_process, ModInstallOutcome::AlreadyCurrent});
  std::filesystem::remove(gameface);
  install_with({"Gameface alone", another_process, ModInstallOutcome::Installed});
  install_with({"after Gameface alone", another_process, ModInstallOutcome::InstalledEarlier});
  EXPECT_EQ(requests_to(DOWNLOAD), 1u);

  // Another version aimed at, written by nobody here: the installed 0.4.0 is newer and stays.
  const std::string older = test::package_of("com.murv.client", "0.3.9");
  site_.on(LATEST, json_reply(R"({"version":"0.3.9","sha256":")" + sha256_hex(older) +
                              R"(","size":0,"sizeLabel":"1 KB"})"));
  const Result<ModInstallation> other_version = installer_.install_mod(game_);
  ASSERT_TRUE(other_version);
  EXPECT_EQ(other_version->outcome, ModInstallOutcome::AlreadyCurrent);

  // Gameface alone beside the newer mod: the mod is not at the version aimed at.
  std::filesystem::remove(gameface);
  const Result<ModInstallation> beside_newer = installer_.install_mod(game_);
  ASSERT_TRUE(beside_newer) << beside_newer.error();
  EXPECT_EQ(beside_newer->version, "0.3.9");
  EXPECT_EQ(beside_newer->outcome, ModInstallOutcome::GamefaceBesideNewerMod);
  EXPECT_TRUE(std::filesystem::exists(gameface));
  EXPECT_EQ(test::read_all(installed()), release_);
}

TEST(ReplacedModPackages, NameRules) {
  struct Case {
    std::string name;
    bool newer;
    bool removed;
  };
  const Case cases[] = {
      {"com.murv.client.wotmod", true, false},
      {"COM.MURV.CLIENT.WOTMOD", true, false},
      {"COM.MURV.CLIENT_OLD.WOTMOD", true, true},
      {"com.murv.client_0.2.0.wotmod", false, true},
      {"com.murv.client.zip", true, false},
      {"com.murv.hangar_1.0.wotmod", true, true},
      {"com.murv.hangar_1.0.wotmod", false, false},
      {"net.openwg.gameface_1.2.2.wotmod", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_replaced_mod_package(c.name, c.newer), c.removed) << c.name << " " << c.newer;
  }
}

TEST_F(ModInstall, RemovesOlderCopiesOfTheModBesideTheNewPackage) {
  test::ScopedEnv unreachable("MURV_API_BASE",
                              "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  const auto rel = [&](const char* name) {
    return (mods() / name).lexically_relative(temp_.path());
  };
  temp_.write(rel("COM.MURV.CLIENT_OLD.WOTMOD"), "old");
  temp_.write(rel("com.murv.client.zip"), "zip");
  temp_.write(rel("com.murv.hangar_1.0.wotmod"), "hangar");
  temp_.make_dir(rel("com.murv.client_dir.wotmod"));
  ASSERT_TRUE(install());
  EXPECT_FALSE(std::filesystem::exists(mods() / "COM.MURV.CLIENT_OLD.WOTMOD"));
  EXPECT_TRUE(std::filesystem::exists(mods() / "com.murv.client.zip"));
  EXPECT_FALSE(std::filesystem::exists(mods() / "com.murv.hangar_1.0.wotmod"));
  EXPECT_TRUE(std::filesystem::is_directory(mods() / "com.murv.client_dir.wotmod"));
}

TEST_F(ModInstall, KeepsTheHangarModWhenTheWrittenPackageIsNotReadable) {
  const std::string not_a_package = "not a zip at all";
  offer_release(not_a_package, not_a_package.size());
  temp_.write((mods() / "com.murv.hangar_1.0.wotmod").lexically_relative(temp_.path()), "hangar");
  ASSERT_TRUE(install());
  EXPECT_TRUE(std::filesystem::exists(mods() / "com.murv.hangar_1.0.wotmod"));
}

// A failed write ends the installation where it happens: a failed mod package leaves the folder
// as it was; a failed Gameface package keeps the new mod package and its clean-up, and deletes no
// Gameface package.
TEST_F(ModInstall, AFailedWriteStopsTheLaterSteps) {
  test::ScopedEnv unreachable("MURV_API_BASE",
                              "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  const auto rel = [&](const std::string& name) {
    return (mods() / name).lexically_relative(temp_.path());
  };
  const std::string folder_in_the_way =
      "Не вдалося записати мод: " + test::folder_at_new_file_text();
  temp_.write(rel("com.murv.client_old.wotmod"), "old");
  temp_.write(rel("libs/gf.wotmod"), test::package_of("net.openwg.gameface", "1.2.1"));
  // The temporary files cannot be made.
  temp_.make_dir(own_temporary_path(rel("com.murv.client.wotmod")));
  EXPECT_EQ(install().error(), folder_in_the_way);
  EXPECT_FALSE(std::filesystem::exists(installed()));
  EXPECT_TRUE(std::filesystem::exists(mods() / "com.murv.client_old.wotmod"));
  EXPECT_FALSE(std::filesystem::exists(mods() / "net.openwg.gameface_1.2.2.wotmod"));

  std::filesystem::remove(own_temporary_path(installed()));
  temp_.make_dir(own_temporary_path(rel("net.openwg.gameface_1.2.2.wotmod")));
  EXPECT_EQ(install().error(), folder_in_the_way);
  EXPECT_EQ(test::read_all(installed()), builtin_mod());
  EXPECT_FALSE(std::filesystem::exists(mods() / "com.murv.client_old.wotmod"));
  EXPECT_TRUE(std::filesystem::exists(mods() / "libs/gf.wotmod"));
}

TEST_F(ModInstall, ReplacesOnlyAnOlderGameface) {
  test::ScopedEnv unreachable("MURV_API_BASE",
                              "http://127.0.0.1:" + std::to_string(test::unused_loopback_port()));
  const auto old_gameface = mods() / "libs" / "gf.wotmod";
  temp_.write(old_gameface.lexically_relative(temp_.path()),
              test::package_of("net.openwg.gameface", "1.2.1"));
  ASSERT_TRUE(install());
  EXPECT_TRUE(std::filesystem::exists(mods() / "net.openwg.gameface_1.2.2.wotmod"));
  EXPECT_FALSE(std::filesystem::exists(old_gameface));

  std::filesystem::remove(mods() / "net.openwg.gameface_1.2.2.wotmod");
  temp_.write(old_gameface.lexically_relative(temp_.path()),
              test::package_of("net.openwg.gameface", "1.3.0"));
  ASSERT_TRUE(install());
  EXPECT_FALSE(std::filesystem::exists(mods() / "net.openwg.gameface_1.2.2.wotmod"));
  EXPECT_TRUE(std::filesystem::exists(old_gameface));
}

}  // namespace
}  // namespace murv
