#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "desktop/app_handle.h"
#include "engine/site/site_records.h"
#include "engine/status/status_record.h"

// One pass of the stream-health watch: the site's answer kept for the status, sent to the page,
// and a toast when the alarm has come up since the last good pass.
namespace murv::shell {

inline constexpr std::string_view STREAM_EVENT = "stream";

// Below this many seconds the mod's silence reads as less than a minute; from the second one on
// it is told in hours.
inline constexpr std::uint64_t SILENCE_MINUTES_FROM = 90;
inline constexpr std::uint64_t SILENCE_HOURS_FROM = 3600;

// The most widget names that a snapshot keeps: the page shows them all, and a reply may list as
// many as its body holds.
inline constexpr std::size_t SNAPSHOT_WIDGETS_MAX = 32;

// The snapshot of a reply: its alarm, on-air count and the two ages, and the names of the
// widgets that carry one, in the reply's order (an empty name is kept), the first
// SNAPSHOT_WIDGETS_MAX of them.
[[nodiscard]] StreamSnapshot stream_snapshot_from(const StreamHealth& health);

// How long the mod has been silent: "давно" when the site does not know, "менше хвилини",
// whole minutes ("{} хв") or whole hours ("{} год").
[[nodiscard]] std::string silence_text(std::optional<std::uint64_t> silent_seconds);

// The alarm toast's body, naming the first widget of the reply that has a name (an empty one
// counts), or any widget when none has.
[[nodiscard]] std::string stream_alarm_body(const StreamHealth& health);

// One pass: the settings' game folder, the mod's ingest key, the site's answer within
// `request_limit`; then StreamCell replaced, the event "stream" sent, and on the alarm's rising
// edge (HealthGate) a toast, shown also while the window is visible, with the bell when sound is
// on. A pass that fails at any step ends quietly, leaving the cells as they were.
void stream_health_pass(const desktop::AppHandle& app, std::chrono::milliseconds request_limit,
                        std::stop_token stop = {});

}  // namespace murv::shell
