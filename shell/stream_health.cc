/*
 * Runs one pass of the stream-health watch. It reads the game folder and the ingest key, fetches
 * the site's stream health, and turns the answer into a capped snapshot that is stored in
 * StreamCell and sent as an event. A toast, with the bell when sound is on, comes only on the
 * alarm's rising edge as HealthGate records it. The text helpers build the toast's body from the
 * mod's silence and the first named widget.
 */
#include "shell/stream_health.h"

#include <utility>

#include "desktop/toast.h"
#include "engine/game/game_folder.h"
#include "engine/game/mod_config.h"
#include "engine/site/fetch_stream_health.h"
#include "engine/status/settings.h"
#include "shell/bell.h"
#include "shell/managed_state.h"
#include "shell/record_event.h"
#include "shell/toasts.h"

namespace murv::shell {
namespace {

// Stores the pass's alarm in HealthGate and tells whether it has just come up. No answer (and so
// no toast) while the gate's lock is poisoned.
bool alarm_came_up(const desktop::AppHandle& app, bool alarm) {
  HealthGate* gate = app.state<HealthGate>();
  // When no gate is registered, no edge can be told, so no toast is raised.
  if (gate == nullptr) {
    return false;
  }
  const std::expected<bool, Poisoned> before = gate->exchange(alarm);
  // Only the step from false to true is an edge; a poisoned lock yields no value and so gives
  // false.
  return before && alarm && !*before;
}

void show_alarm_toast(const desktop::AppHandle& app, const StreamHealth& health) {
  desktop::Toast toast = toast_title(desktop::Toast(app));
  toast.body(stream_alarm_body(health));
  (void)toast_sound(std::move(toast)).show();
}

}  // namespace

StreamSnapshot stream_snapshot_from(const StreamHealth& health) {
  StreamSnapshot snapshot;
  snapshot.alarm = health.alarm;
  snapshot.onAir = health.onAir;
  snapshot.modSilentSec = health.modSilentSec;
  snapshot.modSeenSec = health.modSeenSec;
  for (const StreamHealthWidget& widget : health.widgets) {
    // The cap is tested before the name, so unnamed widgets take no slot and at most
    // SNAPSHOT_WIDGETS_MAX names are kept.
    if (snapshot.widgets.size() == SNAPSHOT_WIDGETS_MAX) {
      break;
    }
    if (widget.name) {
      snapshot.widgets.push_back(*widget.name);
    }
  }
  return snapshot;
}

std::string silence_text(std::optional<std::uint64_t> silent_seconds) {
  if (!silent_seconds) {
    return "давно";
  }
  const std::uint64_t seconds = *silent_seconds;
  // 89 s reads as under a minute; 90 s gives "1 хв" because 90/60 truncates to 1; 3599 s gives "59
  // хв"; 3600 s gives "1 год".
  if (seconds < SILENCE_MINUTES_FROM) {
    return "менше хвилини";
  }
  if (seconds < SILENCE_HOURS_FROM) {
    return std::to_string(seconds / 60) + " хв";
  }
  return std::to_string(seconds / 3600) + " год";
}

std::string stream_alarm_body(const StreamHealth& health) {
  const std::string silence = silence_text(health.modSilentSec);
  for (const StreamHealthWidget& widget : health.widgets) {
    if (widget.name) {
      return "«" + isolated(*widget.name) + "» в ефірі, але мод мовчить " + silence +
             ". Перевір гру.";
    }
  }
  return "Віджет в ефірі, але мод мовчить " + silence + ". Перевір гру.";
}

void stream_health_pass(const desktop::AppHandle& app, std::chrono::milliseconds request_limit,
                        std::stop_token stop) {
  // Every early return comes before StreamCell and HealthGate are touched, so a failed pass
  // neither clears an alarm nor raises one.
  const Result<GameInfo> game = find_game_folder(load_settings().gamePath);
  if (!game) {
    return;
  }
  const std::optional<std::string> key = read_ingest_key(game->path);
  if (!key) {
    return;
  }
  const Result<StreamHealth> health = fetch_stream_health(*key, request_limit, stop);
  if (!health) {
    return;
  }
  const StreamSnapshot snapshot = stream_snapshot_from(*health);
  if (StreamCell* cell = app.state<StreamCell>()) {
    (void)cell->store(snapshot);
  }
  emit_record(app, STREAM_EVENT, snapshot, serialize_stream_snapshot);
  if (!alarm_came_up(app, snapshot.alarm)) {
    return;
  }
  // The edge is recorded either way: with alerts off it raises no toast, now or later.
  if (!load_settings().streamAlerts) {
    return;
  }
  show_alarm_toast(app, *health);
  if (load_settings().soundEnabled) {
    (void)play_bell(app);
  }
}

}  // namespace murv::shell
