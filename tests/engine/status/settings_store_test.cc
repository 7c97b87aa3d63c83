/*
 * Checks SettingsStore::update, which hands the current settings to a callback and saves them only
 * when the callback returns true. It gives back either the record as it then stands or the save's
 * error. The fixture points APPDATA at a temporary folder, so the store's file is the one that
 * file() names. The last test runs many updates on several threads at once and expects each load,
 * change and save to act as one step.
 */
#include "engine/status/settings_store.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/system_texts.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public test::TempDirTest {
 protected:
  fs::path file() const { return temp_ / "appdata/Murv/updater/settings.json"; }

  // Declared before store_, so APPDATA is already set when the store is built.
  test::ScopedEnv appdata_{"APPDATA", (temp_ / "appdata").string()};
  SettingsStore store_;
};

TEST_F(SettingsStoreTest, UpdateSavesOnlyWhenAsked) {
  // A callback that returns false saves nothing: the defaults come back and no file is made.
  const Result<Settings> untouched = store_.update([](Settings&) { return false; });
  ASSERT_TRUE(untouched);
  EXPECT_EQ(*untouched, Settings{});
  EXPECT_FALSE(fs::exists(file()));

  const Result<Settings> changed = store_.update([](Settings& settings) {
    settings.autoUpdate = true;
    return true;
  });
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->autoUpdate);
  EXPECT_EQ(store_.load(), *changed);
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedAndKeepsTheFile) {
  temp_.write("appdata/Murv/updater/settings.json", R"({"autoUpdate": true})");
  // A file the owner may only read makes the save fail with the system's access-denied text, and
  // the earlier value still loads.
  fs::permissions(file(), fs::perms::owner_read);
  const Result<Settings> result = store_.update([](Settings& settings) {
    settings.autoUpdate = false;
    return true;
  });
  EXPECT_EQ(result, Result<Settings>(fail(test::access_denied_text())));
  EXPECT_TRUE(store_.load().autoUpdate);
}

// Each thread counts up in lastNotified and sets its own flag; with the sequences run one at a
// time, no thread's change is overwritten by another's stale record.
TEST_F(SettingsStoreTest, ConcurrentUpdatesLoseNoChange) {
  constexpr int THREADS = 8;
  constexpr int ROUNDS = 40;
  {
    // The threads join when the vector leaves this block, so the load below sees every update
    // done.
    std::vector<std::jthread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([this, t] {
        for (int round = 0; round < ROUNDS; ++round) {
          const Result<Settings> result = store_.update([t](Settings& settings) {
            // Each round adds one to the count the last update left; a lost update would leave the
            // total under 8 × 40 = 320.
            const int count = settings.lastNotified ? std::stoi(*settings.lastNotified) : 0;
            settings.lastNotified = std::to_string(count + 1);
            if (t == 0) {
              settings.autoUpdate = true;
            }
            if (t == 1) {
              settings.streamAlerts = false;
            }
            return true;
          });
          ASSERT_TRUE(result) << result.error();
        }
      });
    }
  }
  const Settings final = store_.load();
  EXPECT_EQ(final.lastNotified, std::to_string(THREADS * ROUNDS));
  EXPECT_TRUE(final.autoUpdate);
  EXPECT_FALSE(final.streamAlerts);
}

}  // namespace
}  // namespace murv
