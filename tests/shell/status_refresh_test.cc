// The refresh's own steps around the check: the record sent to the page and returned, and the
// window brought up when no game folder is known.

#include "shell/status_refresh.h"

#include <gtest/gtest.h>

#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using test::AppDriver;

class StatusRefresh : public test::ShellApp {};

TEST_F(StatusRefresh, SendsTheReturnedRecordToThePageAsTheEventStatus) {
  install_game();
  run([&](AppDriver& driver) {
    const Status status = refresh(driver);
    EXPECT_EQ(status.state, "ok");
    std::string json;
    ASSERT_TRUE(serialize_status(status, json));
    const std::vector<nlohmann::json> events = heard(driver, "status");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], nlohmann::json::parse(json));
  });
}

// A record for a missing folder shows a hidden window (as after a start in the tray); a window
// already shown stays shown. A record with a folder leaves a hidden window hidden.
TEST_F(StatusRefresh, ShowsTheHiddenWindowOnlyWhenNoGameFolderIsKnown) {
  struct Case {
    const char* name;
    bool with_game;
    bool shown_after;
  };
  for (const Case& c : {Case{"no game folder", false, true}, Case{"a game folder", true, false}}) {
    SCOPED_TRACE(c.name);
    if (c.with_game) {
      install_game();
    }
    run([&](AppDriver& driver) {
      hide_window(driver);
      const Status status = refresh(driver);
      EXPECT_EQ(status.state == "need-folder", !c.with_game);
      EXPECT_EQ(driver.main_window().is_visible().value_or(!c.shown_after), c.shown_after);
    });
  }
}

}  // namespace
}  // namespace murv::shell
