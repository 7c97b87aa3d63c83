/*
 * Checks the exact JSON text built from a Status by status_to_json and serialize_status, and from
 * a StreamSnapshot by serialize_stream_snapshot. Each expected string fixes the order of every key
 * and the rule that an absent optional is written as null instead of being left out. The expected
 * strings also fix the escaping rules: backslashes, quotes and control bytes are escaped, while
 * Cyrillic text passes through unchanged. Unsigned maxima are written digit for digit, and the
 * serializers append to their output string rather than replacing it.
 */
#include "engine/status/status_record.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace murv {
namespace {

// The largest 64-bit value, which must come out as the full 18446744073709551615 with no rounding
// or exponent form.
constexpr std::uint64_t U64_MAX = std::numeric_limits<std::uint64_t>::max();

// Only the fields set below differ from their defaults; every other key still appears, as null,
// false or 0.
TEST(StatusJson, EveryOptionalAbsentWritesAllKeysInOrderAsNull) {
  Status status;
  status.appVersion = "0.3.0";
  status.accountState = "unknown";
  status.bundledModVersion = "0.3.0";
  status.bundledGamefaceVersion = "1.2.2";
  status.soundEnabled = true;
  status.streamAlerts = true;
  status.state = "need-folder";

  const Result<std::string> json = status_to_json(status);
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(*json,
            R"({"gamePath":null,"gameVersion":null,"installedModVersion":null,)"
            R"("latestVersion":null,"latestSizeLabel":null,"needsUpdate":false,)"
            R"("needsAppUpdate":false,"appVersion":"0.3.0","latestAppVersion":null,)"
            R"("accountState":"unknown","clientCode":null,"nickname":null,"realm":null,)"
            R"("modSeenSec":null,"bundledModVersion":"0.3.0","gamefaceVersion":null,)"
            R"("bundledGamefaceVersion":"1.2.2","gamefaceNeeded":false,"autostart":false,)"
            R"("startInTray":false,"soundEnabled":true,"autoUpdate":false,"streamAlerts":true,)"
            R"("stream":null,"gameRunning":false,"checkedAt":0,"error":null,)"
            R"("state":"need-folder"})");
}

TEST(StatusJson, EscapesBackslashesAndControlsAndWritesCyrillicAndMaximaInFull) {
  Status status;
  status.gamePath = R"(D:\Games\World_of_Tanks)";
  status.gameVersion = "1.22.0.1";
  status.installedModVersion = "0.2.9";
  status.latestVersion = "0.3.0";
  status.latestSizeLabel = "1.4 MB";
  status.needsUpdate = true;
  status.needsAppUpdate = true;
  status.appVersion = "0.3.0";
  status.latestAppVersion = "0.3.1";
  status.accountState = "linked";
  status.clientCode = "k/\"1\"";
  status.nickname = "Танкіст";
  status.realm = "eu";
  status.modSeenSec = U64_MAX;
  status.bundledModVersion = "0.3.0";
  status.gamefaceVersion = "1.2.2";
  status.bundledGamefaceVersion = "1.2.2";
  status.gamefaceNeeded = true;
  status.autostart = true;
  status.startInTray = true;
  status.soundEnabled = true;
  status.autoUpdate = true;
  status.streamAlerts = true;
  // The expected JSON shows the positional order: alarm, onAir, modSilentSec, modSeenSec, widgets.
  // Here onAir is the 32-bit maximum 4294967295.
  status.stream =
      StreamSnapshot{true, std::numeric_limits<std::uint32_t>::max(), 0, U64_MAX, {"Бой", "b\\1"}};
  status.gameRunning = true;
  // One below the maximum gives 18446744073709551614, so an off-by-one or a trip through a double
  // would show in the last digits.
  status.checkedAt = U64_MAX - 1;
  status.error = "Сайт відповів 503 Service Unavailable.\x01\x1f\b\t\n\f\r\x7f";
  status.state = "update";

  const Result<std::string> json = status_to_json(status);
  ASSERT_TRUE(json.has_value());
  EXPECT_EQ(*json,
            R"({"gamePath":"D:\\Games\\World_of_Tanks","gameVersion":"1.22.0.1",)"
            R"("installedModVersion":"0.2.9","latestVersion":"0.3.0","latestSizeLabel":"1.4 MB",)"
            R"("needsUpdate":true,"needsAppUpdate":true,"appVersion":"0.3.0",)"
            R"("latestAppVersion":"0.3.1","accountState":"linked","clientCode":"k/\"1\"",)"
            R"("nickname":"Танкіст","realm":"eu","modSeenSec":18446744073709551615,)"
            R"("bundledModVersion":"0.3.0","gamefaceVersion":"1.2.2",)"
            R"("bundledGamefaceVersion":"1.2.2","gamefaceNeeded":true,"autostart":true,)"
            R"("startInTray":true,"soundEnabled":true,"autoUpdate":true,"streamAlerts":true,)"
            R"("stream":{"alarm":true,"onAir":4294967295,"modSilentSec":0,)"
            R"("modSeenSec":18446744073709551615,"widgets":["Бой","b\\1"]},)"
            R"("gameRunning":true,"checkedAt":18446744073709551614,)"
            R"("error":"Сайт відповів 503 Service Unavailable.\u0001\u001f\b\t\n\f\r)"
            "\x7f"
            R"(","state":"update"})");
}

// A default snapshot writes both seconds as null and the widget list as [], after the text already
// in the string.
TEST(StreamSnapshotJson, EmptyWidgetListAndAbsentSecondsAndAppendsToExistingText) {
  std::string out = "prefix:";
  ASSERT_TRUE(serialize_stream_snapshot(StreamSnapshot{}, out).has_value());
  EXPECT_EQ(out, R"(prefix:{"alarm":false,"onAir":0,"modSilentSec":null,"modSeenSec":null,)"
                 R"("widgets":[]})");
}

// A nullopt modSilentSec serializes as null next to a set modSeenSec of 41.
TEST(StatusJson, TheEventPayloadIsTheReplyText) {
  Status status;
  status.stream = StreamSnapshot{false, 2, std::nullopt, 41, {"overlay"}};
  std::string payload;
  ASSERT_TRUE(serialize_status(status, payload).has_value());
  EXPECT_EQ(status_to_json(status).value(), payload);
  EXPECT_NE(payload.find(R"("stream":{"alarm":false,"onAir":2,"modSilentSec":null,)"
                         R"("modSeenSec":41,"widgets":["overlay"]},)"),
            std::string::npos);
}

}  // namespace
}  // namespace murv
