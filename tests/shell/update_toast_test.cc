// The update toast: its key and body from the record, and once per release pair through
// NotifyGate and the settings' lastNotified, with toasts read back from the fake notification
// server.

#include "shell/update_toast.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using test::AppDriver;
using Bodies = std::vector<std::string>;

// Each case builds a Status from its fields and checks update_toast_key, which gives
// "m:<mod>|a:<app>" with "-" for a side that has no pending version, or no key at all when nothing
// is pending. The body is checked only when a key is expected, since no key means no toast.
TEST(UpdateToastText, KeyAndBodyFollowWhatIsPending) {
  struct Case {
    const char* name;
    bool needs_update;
    const char* state;
    bool needs_app_update;
    std::optional<std::string> latest;
    std::optional<std::string> latest_app;
    std::optional<std::string> key;
    std::string body;
  };
  // The mod side counts as pending when needsUpdate is set or state is "update", as in "Gameface
  // only". An empty or absent version gives "-" in the key and a line without a version. The body
  // wraps each version in U+2068…U+2069 and turns control characters such as NUL and ESC into
  // U+FFFD, while the key keeps the raw bytes.
  const Case cases[] = {
      {"nothing pending", false, "ok", false, "0.3.1", "0.3.2", std::nullopt, ""},
      {"the mod", true, "update", false, "0.3.1", "0.3.2", "m:0.3.1|a:-",
       "Доступне оновлення мода \u20680.3.1\u2069"},
      {"Gameface only", false, "update", false, "0.3.0", std::nullopt, "m:0.3.0|a:-",
       "Доступне оновлення мода \u20680.3.0\u2069"},
      {"the executable", false, "ok", true, "0.3.0", "0.3.2", "m:-|a:0.3.2",
       "Доступне оновлення апки \u20680.3.2\u2069"},
      {"both, the executable's line first", true, "update", true, "0.3.1", "0.3.2",
       "m:0.3.1|a:0.3.2",
       "Доступне оновлення апки \u20680.3.2\u2069\nДоступне оновлення мода \u20680.3.1\u2069"},
      {"both without versions", true, "update", true, "", std::nullopt, "m:-|a:-",
       "Доступне оновлення апки\nДоступне оновлення мода"},
      // Outside versions stand isolated and whole; the key keeps them as they came.
      {"a right-to-left override", true, "update", true, "\u202E0.3.1", "0.3.2\u202E",
       "m:\u202E0.3.1|a:0.3.2\u202E",
       "Доступне оновлення апки \u20680.3.2\u202E\u2069\nДоступне оновлення мода "
       "\u2068\u202E0.3.1\u2069"},
      {"a NUL and an escape", true, "update", true, std::string("0.3.1\0", 6), "0.3\x1B.2",
       "m:" + std::string("0.3.1\0", 6) + "|a:0.3\x1B.2",
       "Доступне оновлення апки \u20680.3\uFFFD.2\u2069\nДоступне оновлення мода "
       "\u20680.3.1\uFFFD\u2069"},
  };
  for (const Case& c : cases) {
    Status status;
    status.needsUpdate = c.needs_update;
    status.state = c.state;
    status.needsAppUpdate = c.needs_app_update;
    status.latestVersion = c.latest;
    status.latestAppVersion = c.latest_app;
    EXPECT_EQ(update_toast_key(status), c.key) << c.name;
    // A nullopt key marks the "nothing pending" case, where no body is defined.
    if (c.key) {
      EXPECT_EQ(update_toast_body(status), c.body) << c.name;
    }
  }
}

// Adds reads of the settings file's bytes and write time to ShellApp, so a test can show that a
// refresh left the file untouched.
class UpdateToast : public test::ShellApp {
 protected:
  std::string settings_bytes() const { return test::read_all(settings_path()); }
  std::filesystem::file_time_type settings_time() const {
    return std::filesystem::last_write_time(settings_path());
  }
};

// A pending mod update 0.3.1 toasts once, with the bell when sound is on, and stores its key;
// the same pair again neither toasts nor writes the settings file.
TEST_F(UpdateToast, ShowsANewPairOnceAndStoresItsKey) {
  // Both passes share one fake notification server, so toasts from the first pass are still listed
  // during the second.
  for (const bool sound : {true, false}) {
    SCOPED_TRACE(sound ? "sound on" : "sound off");
    offer_mod("0.3.1");
    Settings settings;
    settings.soundEnabled = sound;
    install_game(settings);
    // Counts the toasts already shown so that only this pass's toasts are compared below.
    const std::size_t before = test::toast_bodies().size();
    run([&](AppDriver& driver) {
      hide_window(driver);
      (void)refresh(driver);
      Bodies bodies = test::toast_bodies();
      bodies.erase(bodies.begin(), bodies.begin() + static_cast<long>(before));
      EXPECT_EQ(bodies, Bodies{"Доступне оновлення мода \u20680.3.1\u2069"});
      EXPECT_EQ(heard(driver, "play-bell").size(), sound ? 1u : 0u);
      EXPECT_EQ(load_settings().lastNotified, "m:0.3.1|a:-");

      // A snapshot of the file's bytes and write time, so the second refresh of the same pair can
      // be shown to write nothing at all.
      const std::string bytes = settings_bytes();
      const auto written = settings_time();
      (void)refresh(driver);
      // Exactly one toast more than before means the second refresh did not toast again.
      EXPECT_EQ(test::toast_bodies().size(), before + 1);
      EXPECT_EQ(heard(driver, "play-bell").size(), sound ? 1u : 0u);
      EXPECT_EQ(settings_bytes(), bytes);
      EXPECT_EQ(settings_time(), written);
    });
  }
}

// A refresh while the window is shown still stores the pair in lastNotified, so the refresh after
// hiding finds nothing new and stays silent.
TEST_F(UpdateToast, APairFirstSeenWhileTheWindowIsShownIsNeverToasted) {
  offer_mod("0.3.1");
  install_game();
  run([&](AppDriver& driver) {
    (void)refresh(driver);
    EXPECT_EQ(load_settings().lastNotified, "m:0.3.1|a:-");
    hide_window(driver);
    (void)refresh(driver);
    EXPECT_EQ(test::toast_bodies(), Bodies{});
    EXPECT_EQ(heard(driver, "play-bell").size(), 0u);
  });
}

// NotifyGate starts from lastNotified, so a restart does not toast the same pair again; a new
// version makes a new pair.
TEST_F(UpdateToast, ARestartRemembersTheLastPair) {
  offer_mod("0.3.1");
  Settings settings;
  // The stored pair is the one offered below, so the first refresh finds it already notified.
  settings.lastNotified = "m:0.3.1|a:-";
  install_game(settings);
  run([&](AppDriver& driver) {
    hide_window(driver);
    (void)refresh(driver);
    EXPECT_EQ(test::toast_bodies(), Bodies{});
    // A new mod version gives the key "m:0.3.2|a:-", which differs from the stored one and is
    // toasted.
    offer_mod("0.3.2");
    (void)refresh(driver);
    EXPECT_EQ(test::toast_bodies(), Bodies{"Доступне оновлення мода \u20680.3.2\u2069"});
    EXPECT_EQ(load_settings().lastNotified, "m:0.3.2|a:-");
  });
}

TEST_F(UpdateToast, OnlyGamefacePendingAnnouncesTheModLine) {
  // Without Gameface the state is "update" while needsUpdate stays false, and the version shown is
  // BUILTIN_MOD_VERSION.
  install_game(Settings{}, /*with_gameface=*/false);
  run([&](AppDriver& driver) {
    hide_window(driver);
    const Status status = refresh(driver);
    EXPECT_EQ(status.state, "update");
    EXPECT_FALSE(status.needsUpdate);
    EXPECT_EQ(test::toast_bodies(),
              Bodies{"Доступне оновлення мода \u2068" + *BUILTIN_MOD_VERSION + "\u2069"});
    EXPECT_EQ(load_settings().lastNotified, "m:" + *BUILTIN_MOD_VERSION + "|a:-");
  });
}

TEST_F(UpdateToast, BothPendingPutTheExecutablesLineFirst) {
  offer_mod("0.3.1", offer_executable("0.3.2"));
  install_game();
  run([&](AppDriver& driver) {
    hide_window(driver);
    (void)refresh(driver);
    EXPECT_EQ(test::toast_bodies(), Bodies{"Доступне оновлення апки \u20680.3.2\u2069\nДоступне "
                                           "оновлення мода \u20680.3.1\u2069"});
    EXPECT_EQ(load_settings().lastNotified, "m:0.3.1|a:0.3.2");
  });
}

// Two refreshes race on the same new pair, and only one of them may toast.
TEST_F(UpdateToast, TwoRefreshesAtOnceOnANewPairToastOnce) {
  offer_mod("0.3.1");
  install_game();
  run([&](AppDriver& driver) {
    hide_window(driver);
    auto other = std::async(std::launch::async, [&driver] { return refresh(driver); });
    (void)refresh(driver);
    (void)other.get();
    EXPECT_EQ(test::toast_bodies(), Bodies{"Доступне оновлення мода \u20680.3.1\u2069"});
    // Both refreshes fetched the status, so the single toast shows that the duplicate was stopped
    // after the fetch.
    EXPECT_EQ(heard(driver, "status").size(), 2u);
  });
}

}  // namespace
}  // namespace murv::shell
