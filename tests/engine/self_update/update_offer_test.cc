/*
 * Tests the choice of whether the site's updater offer is an update for the running executable,
 * the status the application shows from the latest release, and the download of an offered build.
 * An offer is judged by its version and, failing that, by its SHA-256 against the running file's,
 * hashed through a FileDigests held by the caller. Download tests point MURV_API_BASE at a
 * loopback site, script its reply for the download path and read back the requests it got. The
 * cases treat 0.3.0 as the running version, as the user agent checked below also shows.
 */
#include "engine/self_update/update_offer.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "base/digest.h"
#include "base/platform/system.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

// Capitalises ASCII letters only, e.g. 'f' (102) becomes 'F' (70), and leaves digits alone, so a
// hex digest keeps its value while its case changes.
std::string upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  return text;
}

// This test program plays the running executable.
const Result<std::filesystem::path> RUNNING_PATH = platform::current_exe_path();

// The digest an offer must carry to name the running build: the SHA-256 of this test program's own
// file.
std::string running_digest() {
  EXPECT_TRUE(RUNNING_PATH.has_value());
  const Result<std::string> digest = file_sha256_hex(*RUNNING_PATH);
  EXPECT_TRUE(digest.has_value());
  return *digest;
}

// Sixty-four characters, a hex SHA-256's length, so it passes the form checks while being taken as
// a build other than the running one.
const std::string OTHER_DIGEST(64, 'a');

// Each call gets a FileDigests of its own, and the path defaults to this test program.
bool available(const std::optional<UpdaterInfo>& updater,
               const Result<std::filesystem::path>& path = RUNNING_PATH) {
  FileDigests digests;
  return app_update_available(updater, RunningExecutable{path, digests});
}

// A version above 0.3.0 counts unless the digest names the running build. A version that is given
// but not newer settles the answer without the digest: "0.3" is the running version, so even
// another digest gives false. A missing or blank version leaves only the digest, and it must be
// exactly 64 characters.
TEST(AppUpdateAvailable, NewerVersionOrElseADifferentDigest) {
  struct Case {
    const char* name;
    std::optional<UpdaterInfo> updater;
    bool available;
  };
  // The last case's digest is 63 characters, so it cannot match the running file's and the newer
  // version decides.
  const Case cases[] = {
      {"no block", std::nullopt, false},
      {"running version", UpdaterInfo{"0.3.0", OTHER_DIGEST, std::nullopt}, false},
      {"older version", UpdaterInfo{"0.2.9", OTHER_DIGEST, std::nullopt}, false},
      {"same version, fewer parts", UpdaterInfo{"0.3", OTHER_DIGEST, std::nullopt}, false},
      {"newer version", UpdaterInfo{"0.3.1", std::nullopt, std::nullopt}, true},
      {"newer version with blanks", UpdaterInfo{" 0.4\t", std::nullopt, std::nullopt}, true},
      {"blank version, running digest in capitals",
       UpdaterInfo{"   ", upper(running_digest()), std::nullopt}, false},
      {"blank version, other digest", UpdaterInfo{"   ", OTHER_DIGEST, std::nullopt}, true},
      {"no version, other digest", UpdaterInfo{std::nullopt, OTHER_DIGEST, std::nullopt}, true},
      {"no version, no digest", UpdaterInfo{}, false},
      {"no version, short digest", UpdaterInfo{std::nullopt, std::string(63, 'a'), std::nullopt},
       false},
      {"no version, long digest", UpdaterInfo{std::nullopt, std::string(65, 'a'), std::nullopt},
       false},
      // The running build offered under a newer version is no update.
      {"newer version, running digest", UpdaterInfo{"0.3.5", running_digest(), std::nullopt},
       false},
      {"newer version, running digest in capitals",
       UpdaterInfo{"0.3.5", upper(running_digest()), 1}, false},
      {"newer version, other digest", UpdaterInfo{"0.3.5", OTHER_DIGEST, std::nullopt}, true},
      {"newer version, short running digest",
       UpdaterInfo{"0.3.5", running_digest().substr(1), std::nullopt}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(available(c.updater), c.available) << c.name;
  }
}

// A running file that cannot be found or read tells nothing of the offer: a newer version still
// counts, a digest alone does not.
TEST(AppUpdateAvailable, UnreadableRunningFileLeavesOnlyTheVersion) {
  // Two kinds of unreadable running file: no path at all, and a path where no file is.
  const Result<std::filesystem::path> unknown = fail("no path");
  const Result<std::filesystem::path> missing = std::filesystem::path("/no/such/murv-updater");
  for (const Result<std::filesystem::path>* path : {&unknown, &missing}) {
    const std::string name = *path ? path->value().string() : path->error();
    // A newer version needs no file: true even though the digest cannot be compared.
    EXPECT_TRUE(available(UpdaterInfo{"0.3.5", OTHER_DIGEST, std::nullopt}, *path)) << name;
    EXPECT_FALSE(available(UpdaterInfo{std::nullopt, OTHER_DIGEST, std::nullopt}, *path)) << name;
  }
}

// The path is the one the process was started from: once another copy of the application has
// put the offered build there, the same offer is no update, though the running build is older.
TEST(AppUpdateAvailable, AnOfferOfTheBuildNowAtThePathIsNoUpdate) {
  test::TempDir temp;
  // The file at the path still holds the older build, so the offer of another build is an update.
  const Result<std::filesystem::path> exe = temp.write("apps/murv-updater", "build 0.3.0");
  const std::string offered_build = "build 0.3.5, a little longer";
  const UpdaterInfo offer{"0.3.5", sha256_hex(offered_build), offered_build.size()};
  // One FileDigests serves both calls: the second answer shows that a digest is not kept for the
  // path once another file has taken its place.
  FileDigests digests;
  const RunningExecutable running{exe, digests};
  EXPECT_TRUE(app_update_available(offer, running));

  // Put in place as another copy's swap does: written under the new file's name, then renamed over
  // the executable.
  temp.write("apps/murv-updater.new.exe", offered_build);
  std::filesystem::rename(temp / "apps/murv-updater.new.exe", *exe);
  EXPECT_FALSE(app_update_available(offer, running));
}

// A latest release with the mod's version and the given updater block; the mod's own digest is
// fixed and plays no part here.
Latest latest_with(std::string mod_version, std::optional<UpdaterInfo> updater) {
  Latest latest;
  latest.version = std::move(mod_version);
  latest.sha256 = OTHER_DIGEST;
  latest.updater = std::move(updater);
  return latest;
}

// The shown version comes whenever the updater is on the mod's line, even when it is not newer
// ("0.3.0" is shown with needs false), and is absent for another line or an offer with no version.
// "1" and "1.0" are taken as different lines, while "1.0" takes "1.0.7".
TEST(AppUpdateStatus, OffersOnlyUpdatersOfTheModsReleaseLine) {
  struct Case {
    const char* name;
    std::optional<Latest> latest;
    bool needs;
    std::optional<std::string> shown;
  };
  const UpdaterInfo newer{"0.3.5", OTHER_DIGEST, std::nullopt};
  const Case cases[] = {
      {"no release", std::nullopt, false, std::nullopt},
      {"no updater", latest_with("0.3.0", std::nullopt), false, std::nullopt},
      {"same line, newer", latest_with("0.3.0", newer), true, "0.3.5"},
      {"other line", latest_with("0.4.0", newer), false, std::nullopt},
      {"same line, not newer", latest_with("0.3.0", UpdaterInfo{"0.3.0", OTHER_DIGEST, {}}), false,
       "0.3.0"},
      {"blanks around both", latest_with(" 0.3.0 ", UpdaterInfo{"\t0.3.5 ", {}, {}}), true,
       "0.3.5"},
      {"one number against two", latest_with("1", UpdaterInfo{"1.0", {}, {}}), false, std::nullopt},
      {"line of two numbers", latest_with("1.0", UpdaterInfo{"1.0.7", {}, {}}), true, "1.0.7"},
      {"no version, other digest", latest_with("0.9.0", UpdaterInfo{{}, OTHER_DIGEST, {}}), true,
       std::nullopt},
      {"blank version, running digest",
       latest_with("0.9.0", UpdaterInfo{" ", running_digest(), {}}), false, std::nullopt},
      {"same line, newer, running digest",
       latest_with("0.3.0", UpdaterInfo{"0.3.5", running_digest(), {}}), false, "0.3.5"},
  };
  for (const Case& c : cases) {
    FileDigests digests;
    const AppUpdateStatus status =
        app_update_status(c.latest, RunningExecutable{RUNNING_PATH, digests});
    // needsAppUpdate follows the same rule as app_update_available; the last case shows it false
    // though 0.3.5 is shown.
    EXPECT_EQ(status.needsAppUpdate, c.needs) << c.name;
    EXPECT_EQ(status.latestAppVersion, c.shown) << c.name;
  }
}

TEST(AppUpdatingText, IsTheToastText) {
  EXPECT_EQ(app_updating_text(), "Апка оновлюється, зачекайте кілька секунд");
}

// site_ is declared before base_, so the site exists and has its base address when base_ sets
// MURV_API_BASE to it.
class DownloadAppUpdate : public ::testing::Test {
 protected:
  DownloadAppUpdate() : base_("MURV_API_BASE", site_.base()) {}

  static constexpr std::string_view PATH = "/api/client-mod/updater/download";

  // Each call scripts the reply for the download path; the loops below rely on a later call taking
  // over for the requests after it.
  void serve(std::string body, int status = 200) {
    test::ScriptedReply reply;
    reply.status = status;
    reply.body = std::move(body);
    reply.content_type = "application/octet-stream";
    site_.on(PATH, std::move(reply));
  }

  test::LoopbackSite site_;
  test::ScopedEnv base_;
};

// A missing or wrongly sized digest is refused first, even when the declared size is also past the
// limit; only a good digest lets the size be checked. No case reaches the site.
TEST_F(DownloadAppUpdate, ChecksTheManifestBeforeAnyRequest) {
  struct Case {
    UpdaterInfo updater;
    std::string text;
  };
  const Case cases[] = {
      {UpdaterInfo{"0.3.5", std::nullopt, 10}, "Сайт не віддав SHA-256 апки."},
      {UpdaterInfo{"0.3.5", std::string(63, 'a'), 10}, "Сайт не віддав SHA-256 апки."},
      {UpdaterInfo{"0.3.5", std::nullopt, APP_SIZE_LIMIT + 1}, "Сайт не віддав SHA-256 апки."},
      {UpdaterInfo{"0.3.5", OTHER_DIGEST, APP_SIZE_LIMIT + 1}, "Файл апки завеликий."},
  };
  serve("body");
  for (const Case& c : cases) {
    EXPECT_EQ(download_app_update(c.updater), fail(c.text)) << c.text;
  }
  EXPECT_TRUE(site_.requests().empty());
}

// A declared size of 0 is treated as no declared size, a body of exactly APP_SIZE_LIMIT bytes is
// accepted, and a digest in capitals matches.
TEST_F(DownloadAppUpdate, GivesTheVerifiedBytes) {
  struct Case {
    const char* name;
    std::size_t length;
    std::optional<std::uint64_t> declared;
    bool upper_digest;
  };
  const Case cases[] = {
      {"declared size at the limit", APP_SIZE_LIMIT, APP_SIZE_LIMIT, false},
      {"declared size 0", 1000, 0, false},
      {"no declared size, digest in capitals", 1000, std::nullopt, true},
  };
  for (const Case& c : cases) {
    std::string body(c.length, 'x');
    body[0] = '\x7F';
    const std::string digest = sha256_hex(body);
    serve(body);
    const Result<std::string> got = download_app_update(
        UpdaterInfo{"0.3.5", c.upper_digest ? upper(digest) : digest, c.declared});
    ASSERT_TRUE(got.has_value()) << c.name << ": " << got.error();
    EXPECT_TRUE(*got == body) << c.name;
  }
  const std::vector<test::RecordedRequest> requests = site_.requests();
  // One request for each case; the first shows the method, the user agent with the running
  // version, and the path.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].user_agent, "Murv-Updater/0.3.0");
  EXPECT_EQ(requests[0].path, PATH);
}

// Past the limit the body is too large whether the size is undeclared or 0; a declared size one
// byte off fails on size before the digest is compared.
TEST_F(DownloadAppUpdate, RefusesBodiesThatDoNotMatch) {
  const std::string body = "a build of the application";
  const std::string digest = sha256_hex(body);
  struct Case {
    const char* name;
    std::string served;
    UpdaterInfo updater;
    std::string text;
  };
  const Case cases[] = {
      {"oversized body without a declared size", std::string(APP_SIZE_LIMIT + 1, 'x'),
       UpdaterInfo{{}, digest, std::nullopt}, "Файл апки завеликий."},
      {"oversized body with size 0", std::string(APP_SIZE_LIMIT + 1, 'x'),
       UpdaterInfo{{}, digest, 0}, "Файл апки завеликий."},
      {"size differs", body, UpdaterInfo{{}, digest, body.size() + 1},
       "Розмір апки не збігається з маніфестом."},
      {"digest differs", body, UpdaterInfo{{}, OTHER_DIGEST, body.size()},
       "SHA-256 апки не збігається з сайтом. Файл не записано."},
  };
  for (const Case& c : cases) {
    serve(c.served);
    EXPECT_EQ(download_app_update(c.updater), fail(c.text)) << c.name;
  }
  // Each case reaches the site exactly once.
  EXPECT_EQ(site_.requests().size(), std::size(cases));
}

// The status line's number and reason go into the text; the failures of the connection itself pass
// their own text through.
TEST_F(DownloadAppUpdate, ReportsTheSitesFailures) {
  const UpdaterInfo updater{"0.3.5", OTHER_DIGEST, std::nullopt};
  serve("", 503);
  EXPECT_EQ(download_app_update(updater),
            fail("Завантаження апки: сайт відповів 503 Service Unavailable."));

  // The body is cut after 1000 of its 100000 bytes, so the failure comes from reading the body,
  // not from the status.
  test::ScriptedReply cut;
  cut.body = std::string(100000, 'x');
  cut.content_type = "application/octet-stream";
  cut.cut_after = 1000;
  site_.on(PATH, cut);
  EXPECT_EQ(download_app_update(updater), fail("request or response body error"));

  const std::string unreachable =
      "http://127.0.0.1:" + std::to_string(test::unused_loopback_port());
  // Overrides the fixture's MURV_API_BASE for the rest of the test with a loopback port where
  // nothing listens; the text then names the full address, base and path.
  const test::ScopedEnv base("MURV_API_BASE", unreachable);
  EXPECT_EQ(download_app_update(updater),
            fail("Не вдалося скачати апку: error sending request for url (" + unreachable +
                 std::string(PATH) + ")"));
}

// Not a byte past the size limit is read: a body announced longer fails from its head (the
// stalled body would otherwise run into the time limit) with the text of a body too large.
TEST_F(DownloadAppUpdate, RefusesABodyAnnouncedPastTheSizeLimitFromItsHead) {
  test::ScriptedReply announced;
  announced.body = "MZ";
  announced.content_type = "application/octet-stream";
  // The header announces 1 << 30 = 1073741824 bytes while two are sent and the rest stalls for an
  // hour, so only the announced length can end this download in time.
  announced.announced_length = std::uint64_t{1} << 30;
  announced.stall_in_body = std::chrono::hours(1);
  site_.on(PATH, announced);
  // Both no declared size and a declared 0 leave the announced length to decide.
  for (const std::optional<std::uint64_t> declared : {std::optional<std::uint64_t>(), {0}}) {
    EXPECT_EQ(download_app_update(UpdaterInfo{"0.3.5", OTHER_DIGEST, declared}),
              fail("Файл апки завеликий."))
        << (declared ? "size 0" : "no declared size");
  }
}

// A body without end is cut off at the size limit.
TEST_F(DownloadAppUpdate, CutsOffABodyThatGrowsPastTheSizeLimit) {
  test::ScriptedReply endless;
  // A 65536-byte block (64 << 10) sent over and over without end, so only the size limit stops the
  // reading.
  endless.body = std::string(64 << 10, 'x');
  endless.content_type = "application/octet-stream";
  endless.endless = true;
  site_.on(PATH, endless);
  // Only the limit may end the download: the time limit would give another text.
  EXPECT_EQ(download_app_update(UpdaterInfo{"0.3.5", OTHER_DIGEST, std::nullopt},
                                std::chrono::minutes(10)),
            fail("Файл апки завеликий."));
}

}  // namespace
}  // namespace murv
