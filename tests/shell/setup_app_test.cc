/*
 * Checks which argument lists make started_at_login true. It is true when any element, the
 * program's own path included, equals "--autostart" exactly, and repeats are allowed. It is false
 * for a different case, an "=1" suffix, a trailing space, a single dash and an empty list.
 */
#include "shell/setup_app.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murv::shell {
namespace {

TEST(StartedAtLogin, OnlyTheExactArgumentCountsWhereverItStands) {
  struct Case {
    std::vector<std::string> arguments;
    bool at_login;
  };
  const Case cases[] = {
      {{"/opt/murv/murv-updater"}, false},
      {{"/opt/murv/murv-updater", "--autostart"}, true},
      {{"/opt/murv/murv-updater", "--verbose", "--autostart", "--autostart"}, true},
      // The program's own path is walked too.
      {{"--autostart"}, true},
      {{"/opt/murv/murv-updater", "--Autostart"}, false},
      {{"/opt/murv/murv-updater", "--autostart=1"}, false},
      {{"/opt/murv/murv-updater", "--autostart "}, false},
      {{"/opt/murv/murv-updater", "-autostart"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    // Each argument is wrapped in brackets so that a failing case shows trailing spaces, and the
    // empty list shows as an empty string.
    std::string shown;
    for (const std::string& argument : c.arguments) {
      shown += "[" + argument + "]";
    }
    EXPECT_EQ(started_at_login(c.arguments), c.at_login) << shown;
  }
}

}  // namespace
}  // namespace murv::shell
