/*
 * Decodes the site's reply bodies into records in two layers. read_body parses the text with
 * repeated members marked. Then a per-record reader checks the value against a RecordShape that
 * lists the JSON keys by position, and gets back Fields indexed in that order. Each MURV_TRY step
 * stops the reader at the first failing field. A version that is too long fails its record, while
 * labels are shortened by bounded_display_text.
 */
#include "engine/site/site_records.h"

#include "base/json/record_reader.h"
#include "base/json/strict_json.h"
#include "base/text.h"

namespace murv {
namespace {

using nlohmann::json;
using namespace murv::json;

// The order here is both the record's array order and the index used by f[0]..f[2] in
// updater_from; reordering it changes both.
constexpr std::string_view UPDATER_FIELDS[] = {"version", "sha256", "size"};
constexpr RecordShape UPDATER_SHAPE{"struct UpdaterInfo", UPDATER_FIELDS, ArrayForm::ExactLength};

constexpr std::string_view LATEST_FIELDS[] = {"version", "sha256", "size", "sizeLabel", "updater"};
constexpr RecordShape LATEST_SHAPE{"struct Latest", LATEST_FIELDS, ArrayForm::ExactLength};

constexpr std::string_view LINK_STATUS_FIELDS[] = {"linked", "modSeenSec"};
// MayStopEarly lets an array leave off trailing fields, so [true] reads as linked with no
// modSeenSec.
constexpr RecordShape LINK_STATUS_SHAPE{"struct LinkStatus", LINK_STATUS_FIELDS,
                                        ArrayForm::MayStopEarly};

constexpr std::string_view WIDGET_FIELDS[] = {"name"};
constexpr RecordShape WIDGET_SHAPE{"struct StreamHealthWidget", WIDGET_FIELDS,
                                   ArrayForm::MayStopEarly};

constexpr std::string_view STREAM_HEALTH_FIELDS[] = {"alarm", "onAir", "modSilentSec", "modSeenSec",
                                                     "widgets"};
constexpr RecordShape STREAM_HEALTH_SHAPE{"struct StreamHealth", STREAM_HEALTH_FIELDS,
                                          ArrayForm::MayStopEarly};

Result<std::string> version_text(std::string text) {
  // The bound is checked before display_text, so an over-long version fails the record instead of
  // being cut like a label. For example 129 bytes fails with "invalid length 129, expected a
  // version of at most 128 bytes".
  if (text.size() > VERSION_MAX_BYTES) {
    return fail("invalid length " + std::to_string(text.size()) +
                ", expected a version of at most " + std::to_string(VERSION_MAX_BYTES) + " bytes");
  }
  return display_text(text);
}

Result<std::optional<std::string>> optional_version_text(std::optional<std::string> text) {
  // A missing or null updater version stays absent and is not bounded.
  if (!text) {
    return std::nullopt;
  }
  return version_text(std::move(*text));
}

std::optional<std::string> label_text(const std::optional<std::string>& text,
                                      std::size_t max_bytes) {
  if (!text) {
    return std::nullopt;
  }
  // Unlike a version, a long label is cut, not refused, so it never fails the record.
  return bounded_display_text(*text, max_bytes);
}

Result<UpdaterInfo> updater_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, UPDATER_SHAPE));
  UpdaterInfo info;
  std::optional<std::string> version = MURV_TRY(text_optional(f[0], "version"));
  info.version = MURV_TRY(optional_version_text(std::move(version)));
  info.sha256 = MURV_TRY(text_optional(f[1], "sha256"));
  info.size = MURV_TRY(u64_optional(f[2], "size"));
  return info;
}

Result<Latest> latest_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, LATEST_SHAPE));
  Latest latest;
  std::string version = MURV_TRY(text_required(f[0], "version"));
  // An empty version passes here; fetch_latest refuses it later.
  latest.version = MURV_TRY(version_text(std::move(version)));
  // sha256 is kept as read, with no length or digit check here; fetch_latest checks its length.
  latest.sha256 = MURV_TRY(text_optional(f[1], "sha256"));
  latest.size = MURV_TRY(u64_required(f[2], "size"));
  latest.sizeLabel = label_text(MURV_TRY(text_optional(f[3], "sizeLabel")), SIZE_LABEL_MAX_BYTES);
  // A missing or null updater leaves latest.updater empty. A present one that is not a valid
  // UpdaterInfo fails the whole Latest.
  if (const json* updater = MURV_TRY(record_optional(f[4], "updater"))) {
    latest.updater = MURV_TRY(updater_from(*updater));
  }
  return latest;
}

Result<LinkStatus> link_status_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, LINK_STATUS_SHAPE));
  LinkStatus status;
  status.linked = MURV_TRY(flag_or(f[0], "linked", false));
  status.modSeenSec = MURV_TRY(u64_optional(f[1], "modSeenSec"));
  return status;
}

Result<StreamHealthWidget> widget_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, WIDGET_SHAPE));
  return StreamHealthWidget{
      label_text(MURV_TRY(text_optional(f[0], "name")), WIDGET_NAME_MAX_BYTES)};
}

Result<StreamHealth> stream_health_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, STREAM_HEALTH_SHAPE));
  StreamHealth health;
  health.alarm = MURV_TRY(flag_or(f[0], "alarm", false));
  health.onAir = MURV_TRY(u32_or(f[1], "onAir", 0));
  health.modSilentSec = MURV_TRY(u64_optional(f[2], "modSilentSec"));
  health.modSeenSec = MURV_TRY(u64_optional(f[3], "modSeenSec"));
  // A missing widgets list reads as empty, and one bad widget fails the whole StreamHealth.
  for (const json& item : MURV_TRY(list_or_empty(f[4], "widgets"))) {
    health.widgets.push_back(MURV_TRY(widget_from(item)));
  }
  return health;
}

template <class Record>
Result<Record> read_body(std::string_view body, Result<Record> (*read)(const json&)) {
  // Repeated members are marked at parse time so that read_record can refuse a record member given
  // twice.
  const json value = MURV_TRY(parse(body, RepeatedMembers::Mark));
  return read(value);
}

}  // namespace

Result<Latest> read_latest(std::string_view body) {
  return read_body(body, latest_from);
}

Result<LinkStatus> read_link_status(std::string_view body) {
  return read_body(body, link_status_from);
}

Result<StreamHealth> read_stream_health(std::string_view body) {
  return read_body(body, stream_health_from);
}

}  // namespace murv
