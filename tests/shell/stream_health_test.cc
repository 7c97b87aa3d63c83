// The stream-health pass against the loopback site, with the game's key in a temporary game
// folder, the real cells, the page's events and the fake notification server.

#include "shell/stream_health.h"

#include <gtest/gtest.h>

#include "shell/managed_state.h"
#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using namespace std::chrono_literals;
using test::AppDriver;
using Bodies = std::vector<std::string>;

StreamHealthWidget widget(std::optional<std::string> name) {
  return StreamHealthWidget{name};
}

TEST(SilenceText, FollowsTheThresholds) {
  const std::pair<std::optional<std::uint64_t>, const char*> cases[] = {
      {std::nullopt, "давно"}, {0, "менше хвилини"}, {89, "менше хвилини"}, {90, "1 хв"},
      {3599, "59 хв"},         {3600, "1 год"},      {7199, "1 год"},       {86400, "24 год"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(silence_text(seconds), text) << (seconds ? std::to_string(*seconds) : "absent");
  }
}

// A nameless widget is left out of the snapshot and the body; an empty name is a name.
TEST(StreamSnapshotFrom, KeepsTheNamedWidgetsAndNamesTheFirstInTheBody) {
  struct Case {
    const char* name;
    std::vector<StreamHealthWidget> widgets;
    std::vector<std::string> kept;
    std::string body;
  };
  const Case cases[] = {
      {"nameless, empty, named",
       {widget(std::nullopt), widget(""), widget("A")},
       {"", "A"},
       "«» в ефірі, але мод мовчить 2 хв. Перевір гру."},
      {"named first",
       {widget("Стрім"), widget(std::nullopt)},
       {"Стрім"},
       "«\u2068Стрім\u2069» в ефірі, але мод мовчить 2 хв. Перевір гру."},
      {"all nameless",
       {widget(std::nullopt), widget(std::nullopt)},
       {},
       "Віджет в ефірі, але мод мовчить 2 хв. Перевір гру."},
      {"none", {}, {}, "Віджет в ефірі, але мод мовчить 2 хв. Перевір гру."},
  };
  for (const Case& c : cases) {
    const StreamHealth health{true, 2, 150, 160, c.widgets};
    const StreamSnapshot snapshot = stream_snapshot_from(health);
    EXPECT_EQ(snapshot.widgets, c.kept) << c.name;
    EXPECT_TRUE(snapshot.alarm);
    EXPECT_EQ(snapshot.onAir, 2u);
    EXPECT_EQ(snapshot.modSilentSec, 150u);
    EXPECT_EQ(snapshot.modSeenSec, 160u);
    EXPECT_EQ(stream_alarm_body(health), c.body) << c.name;
  }
}

// The page shows every kept name: a reply that lists more widgets than a snapshot keeps gives the
// first ones, in order, the nameless skipped.
TEST(StreamSnapshotFrom, KeepsAtMostItsBoundOfNames) {
  StreamHealth health;
  health.widgets.push_back(widget(std::nullopt));
  std::vector<std::string> first;
  for (std::size_t i = 0; i < 10 * SNAPSHOT_WIDGETS_MAX; ++i) {
    health.widgets.push_back(widget("W" + std::to_string(i)));
    if (i < SNAPSHOT_WIDGETS_MAX) {
      first.push_back("W" + std::to_string(i));
    }
  }
  EXPECT_EQ(stream_snapshot_from(health).widgets, first);
}

TEST(StreamSnapshotFrom, KeepsAbsentAgesAbsent) {
  const StreamSnapshot snapshot = stream_snapshot_from(StreamHealth{});
  EXPECT_EQ(snapshot.modSilentSec, std::nullopt);
  EXPECT_EQ(snapshot.modSeenSec, std::nullopt);
  EXPECT_EQ(stream_alarm_body(StreamHealth{}),
            "Віджет в ефірі, але мод мовчить давно. Перевір гру.");
}

// The site's answer for one pass: a reply with this alarm, or a failure (status 503).
enum class Reply { Alarm, Quiet, Failure };

class StreamHealthPass : public test::ShellApp {
 protected:
  void answer(Reply reply, const std::string& widgets = R"([{"name":"A"}])") {
    if (reply == Reply::Failure) {
      site_.on(test::STREAM_PATH, test::json_reply("", 503));
      return;
    }
    site_.on(
        test::STREAM_PATH,
        test::json_reply(std::string(R"({"alarm":)") + (reply == Reply::Alarm ? "true" : "false") +
                         R"(,"onAir":1,"modSilentSec":150,"widgets":)" + widgets + "}"));
  }

  static void pass(const AppDriver& driver) { stream_health_pass(driver.app(), 5s); }

  static std::optional<StreamSnapshot> kept(const AppDriver& driver) {
    return driver.app().state<StreamCell>()->copy();
  }

  void set_setting(bool Settings::*flag, bool value) {
    Settings settings = load_settings();
    settings.*flag = value;
    ASSERT_TRUE(save_settings(settings));
  }
};

// The toast comes on the rising edge of the alarm over the good passes; a failed pass changes
// nothing. The window stays shown throughout: the alarm toast does not wait for it to hide.
TEST_F(StreamHealthPass, ToastsOnTheAlarmsRisingEdge) {
  struct Case {
    const char* name;
    std::vector<Reply> passes;
    std::size_t toasts;
  };
  const Case cases[] = {
      {"false to true", {Reply::Quiet, Reply::Alarm}, 1},
      {"true from the start", {Reply::Alarm}, 1},
      {"true to true", {Reply::Alarm, Reply::Alarm}, 1},
      {"a failed pass in between", {Reply::Alarm, Reply::Failure, Reply::Alarm}, 1},
      {"true, false, true", {Reply::Alarm, Reply::Quiet, Reply::Alarm}, 2},
      {"never", {Reply::Quiet, Reply::Failure, Reply::Quiet}, 0},
  };
  install_game();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = test::toast_bodies().size();
    run([&](AppDriver& driver) {
      for (const Reply reply : c.passes) {
        answer(reply);
        pass(driver);
      }
      EXPECT_EQ(test::toast_bodies().size(), before + c.toasts);
      EXPECT_EQ(heard(driver, "play-bell").size(), c.toasts);
      EXPECT_TRUE(driver.main_window().is_visible().value_or(false));
    });
  }
  EXPECT_EQ(test::toast_bodies().back(),
            "«\u2068A\u2069» в ефірі, але мод мовчить 2 хв. Перевір гру.");
}

// The widget's name reaches the toast whole, whatever the site puts into it: a NUL or another
// control becomes U+FFFD instead of ending the body there, and the name stands isolated, so that a
// right-to-left override in it cannot turn the sentence after it around.
TEST_F(StreamHealthPass, TheAlarmToastCarriesTheWidgetsNameWholeAndIsolated) {
  struct Case {
    const char* name;
    const char* widgets;  // JSON
    std::string body;
  };
  const std::string rest = "\u2069» в ефірі, але мод мовчить 2 хв. Перевір гру.";
  const Case cases[] = {
      {"a NUL at the end", R"([{"name":"Main\u0000"}])", "«\u2068Main\uFFFD" + rest},
      {"a NUL first", R"([{"name":"\u0000Main"}])", "«\u2068\uFFFDMain" + rest},
      {"bell, escape, unit separator", R"([{"name":"Cam\u0007\u001b[0m\u001f"}])",
       "«\u2068Cam\uFFFD\uFFFD[0m\uFFFD" + rest},
      {"a right-to-left override", R"([{"name":"\u202eMain"}])", "«\u2068\u202EMain" + rest},
      {"an override closed early", R"([{"name":"\u202eA\u202c B"}])",
       "«\u2068\u202EA\u202C B" + rest},
      {"markup characters", R"([{"name":"Q&A <Cam>"}])", "«\u2068Q&A <Cam>" + rest},
      {"an empty name stays an empty pair", R"([{"name":""}])",
       "«» в ефірі, але мод мовчить 2 хв. Перевір гру."},
  };
  install_game();
  run([&](AppDriver& driver) {
    for (const Case& c : cases) {
      answer(Reply::Quiet);
      pass(driver);
      answer(Reply::Alarm, c.widgets);
      pass(driver);
      const Bodies bodies = test::toast_bodies();
      ASSERT_FALSE(bodies.empty()) << c.name;
      EXPECT_EQ(bodies.back(), c.body) << c.name;
    }
    EXPECT_EQ(test::toast_bodies().size(), std::size(cases));
  });
}

// With alerts off the edge is recorded and raises no toast, not even when alerts are turned on
// while the alarm stays up; only the next rising edge does.
TEST_F(StreamHealthPass, AlertsOffAtTheEdgeSwallowItForGood) {
  Settings settings;
  settings.streamAlerts = false;
  install_game(settings);
  run([&](AppDriver& driver) {
    answer(Reply::Alarm);
    pass(driver);
    set_setting(&Settings::streamAlerts, true);
    pass(driver);
    EXPECT_EQ(test::toast_bodies(), Bodies{});
    answer(Reply::Quiet);
    pass(driver);
    answer(Reply::Alarm);
    pass(driver);
    EXPECT_EQ(test::toast_bodies().size(), 1u);
  });
}

TEST_F(StreamHealthPass, SoundOffToastsWithoutTheBell) {
  Settings settings;
  settings.soundEnabled = false;
  install_game(settings);
  run([&](AppDriver& driver) {
    answer(Reply::Alarm);
    pass(driver);
    EXPECT_EQ(test::toast_bodies().size(), 1u);
    EXPECT_EQ(heard(driver, "play-bell").size(), 0u);
  });
}

// Every good pass replaces the kept snapshot and sends it, changed or not; the request carries
// the mod's key.
TEST_F(StreamHealthPass, KeepsAndSendsEveryGoodAnswer) {
  install_game();
  run([&](AppDriver& driver) {
    EXPECT_EQ(kept(driver), std::nullopt);
    answer(Reply::Quiet, R"([{"name":null},{"name":""},{"name":"A"}])");
    pass(driver);
    pass(driver);
    const std::optional<StreamSnapshot> snapshot = kept(driver);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->widgets, (std::vector<std::string>{"", "A"}));
    std::string json;
    ASSERT_TRUE(serialize_stream_snapshot(*snapshot, json));
    const std::vector<nlohmann::json> events = heard(driver, "stream");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], nlohmann::json::parse(json));
    EXPECT_EQ(events[1], events[0]);

    const test::RecordedRequest request = site_.requests().back();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, R"({"ingestKey":"key-1"})");
    EXPECT_EQ(request.user_agent, "Murv-Updater/0.3.0");
  });
}

// A pass that ends early (no folder, no key, a failed request) sends nothing and leaves the kept
// snapshot in place.
TEST_F(StreamHealthPass, APassThatEndsEarlyLeavesTheSnapshot) {
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"the game folder gone", [this] { std::filesystem::remove_all(game_); }},
      {"the key gone",
       [this] { test::write_file(game_ / "mods" / "configs" / "murv" / "config.json", "{}"); }},
      {"the site failing", [this] { answer(Reply::Failure); }},
  };
  for (const auto& [name, spoil] : cases) {
    SCOPED_TRACE(name);
    install_game();
    run([&](AppDriver& driver) {
      answer(Reply::Alarm);
      pass(driver);
      const std::size_t requests = site_.requests().size();
      spoil();
      pass(driver);
      EXPECT_EQ(heard(driver, "stream").size(), 1u);
      ASSERT_TRUE(kept(driver));
      EXPECT_TRUE(kept(driver)->alarm);
      EXPECT_EQ(site_.requests().size(), requests + (std::string_view(name) == "the site failing"));
    });
  }
}

}  // namespace
}  // namespace murv::shell
