#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

// The one picture of the system that the window page sees, and its compact JSON form.
namespace murv {

// The last good stream-health result, as the stream-health loop received it from the site.
struct StreamSnapshot {
  // A widget of the streamer is on air while the mod is silent.
  bool alarm = false;
  // How many of the streamer's widgets are on air.
  std::uint32_t onAir = 0;
  // Seconds for which the mod has been silent.
  std::optional<std::uint64_t> modSilentSec;
  // Seconds since the mod last reported.
  std::optional<std::uint64_t> modSeenSec;
  // The names of the widgets that the site lists, in the site's order.
  std::vector<std::string> widgets;

  friend bool operator==(const StreamSnapshot&, const StreamSnapshot&) = default;
};

// The record that the status check fills and the refresh amends. The fields are declared in the
// order of the JSON keys, and each field's name is its key.
struct Status {
  std::optional<std::string> gamePath;
  std::optional<std::string> gameVersion;
  std::optional<std::string> installedModVersion;
  std::optional<std::string> latestVersion;
  std::optional<std::string> latestSizeLabel;
  bool needsUpdate = false;
  bool needsAppUpdate = false;
  std::string appVersion;
  std::optional<std::string> latestAppVersion;
  // "linked", "unlinked", "none" or "unknown".
  std::string accountState;
  std::optional<std::string> clientCode;
  std::optional<std::string> nickname;
  std::optional<std::string> realm;
  std::optional<std::uint64_t> modSeenSec;
  std::string bundledModVersion;
  std::optional<std::string> gamefaceVersion;
  std::string bundledGamefaceVersion;
  bool gamefaceNeeded = false;
  bool autostart = false;
  bool startInTray = false;
  bool soundEnabled = false;
  bool autoUpdate = false;
  bool streamAlerts = false;
  std::optional<StreamSnapshot> stream;
  bool gameRunning = false;
  // When the check began, in milliseconds since 1970-01-01 00:00 UTC.
  std::uint64_t checkedAt = 0;
  std::optional<std::string> error;
  // "need-folder", "update", "ok", "offline" or "error".
  std::string state;

  friend bool operator==(const Status&, const Status&) = default;
};

// Appends the record to `out` as one compact JSON object: every key in declaration order, absent
// values as null. Writing into a text buffer cannot fail today; the result is kept so that the
// callers already pass a writer's failure on.
[[nodiscard]] Result<void> serialize_status(const Status& status, std::string& out);

// Appends the snapshot to `out` as one compact JSON object, by the same rules.
[[nodiscard]] Result<void> serialize_stream_snapshot(const StreamSnapshot& snapshot,
                                                     std::string& out);

// The record's compact JSON text, the form in which a command replies.
[[nodiscard]] Result<std::string> status_to_json(Status status);

}  // namespace murv
