/*
 * Writes a Status, and its stream snapshot, as compact JSON through ObjectWriter, with one call
 * per key in the record's declared order. The snapshot is written into the raw slot that the
 * writer opens for the stream key, or as null when there is none. status_to_json runs this into a
 * fresh string and passes on any failure.
 */
#include "engine/status/status_record.h"

#include <string_view>

#include "base/json/object_writer.h"

namespace murv {
Result<void> serialize_stream_snapshot(const StreamSnapshot& snapshot, std::string& out) {
  json::ObjectWriter object(out);
  object.flag("alarm", snapshot.alarm);
  // onAir is widened to a 64-bit value, the same type that checkedAt passes to number.
  object.number("onAir", std::uint64_t{snapshot.onAir});
  object.optional_number("modSilentSec", snapshot.modSilentSec);
  object.optional_number("modSeenSec", snapshot.modSeenSec);
  object.texts("widgets", snapshot.widgets);
  object.close();
  return {};
}

Result<void> serialize_status(const Status& status, std::string& out) {
  json::ObjectWriter object(out);
  object.optional_text("gamePath", status.gamePath);
  object.optional_text("gameVersion", status.gameVersion);
  object.optional_text("installedModVersion", status.installedModVersion);
  object.optional_text("latestVersion", status.latestVersion);
  object.optional_text("latestSizeLabel", status.latestSizeLabel);
  object.flag("needsUpdate", status.needsUpdate);
  object.flag("needsAppUpdate", status.needsAppUpdate);
  object.text("appVersion", status.appVersion);
  object.optional_text("latestAppVersion", status.latestAppVersion);
  object.text("accountState", status.accountState);
  object.optional_text("clientCode", status.clientCode);
  object.optional_text("nickname", status.nickname);
  object.optional_text("realm", status.realm);
  object.optional_number("modSeenSec", status.modSeenSec);
  object.text("bundledModVersion", status.bundledModVersion);
  object.optional_text("gamefaceVersion", status.gamefaceVersion);
  object.text("bundledGamefaceVersion", status.bundledGamefaceVersion);
  object.flag("gamefaceNeeded", status.gamefaceNeeded);
  object.flag("autostart", status.autostart);
  object.flag("startInTray", status.startInTray);
  object.flag("soundEnabled", status.soundEnabled);
  object.flag("autoUpdate", status.autoUpdate);
  object.flag("streamAlerts", status.streamAlerts);
  // raw gives the output buffer at the stream value's position, so each branch below appends
  // exactly one JSON value there: the nested object or the literal null.
  std::string& stream = object.raw("stream");
  if (status.stream) {
    // A failure of the nested writer ends the whole record here, leaving the rest of the keys
    // unwritten.
    MURV_TRY(serialize_stream_snapshot(*status.stream, stream));
  } else {
    stream.append("null");
  }
  object.flag("gameRunning", status.gameRunning);
  object.number("checkedAt", status.checkedAt);
  object.optional_text("error", status.error);
  object.text("state", status.state);
  object.close();
  return {};
}

Result<std::string> status_to_json(Status status) {
  std::string out;
  // The reservation only sizes the first allocation; a longer record grows the string as usual.
  out.reserve(128);
  // A writer failure is returned instead of the partial text in out.
  MURV_TRY(serialize_status(status, out));
  return out;
}

}  // namespace murv
