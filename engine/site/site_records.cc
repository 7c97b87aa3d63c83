#include "engine/site/site_records.h"

#include "base/json/record_reader.h"
#include "base/json/strict_json.h"

namespace murv {
namespace {

using nlohmann::json;
using namespace murv::json;

constexpr std::string_view UPDATER_FIELDS[] = {"version", "sha256", "size"};
constexpr RecordShape UPDATER_SHAPE{"struct UpdaterInfo", UPDATER_FIELDS, ArrayForm::ExactLength};

constexpr std::string_view LATEST_FIELDS[] = {"version", "sha256", "size", "sizeLabel", "updater"};
constexpr RecordShape LATEST_SHAPE{"struct Latest", LATEST_FIELDS, ArrayForm::ExactLength};

constexpr std::string_view LINK_STATUS_FIELDS[] = {"linked", "modSeenSec"};
constexpr RecordShape LINK_STATUS_SHAPE{"struct LinkStatus", LINK_STATUS_FIELDS,
                                        ArrayForm::MayStopEarly};

constexpr std::string_view WIDGET_FIELDS[] = {"name"};
constexpr RecordShape WIDGET_SHAPE{"struct StreamHealthWidget", WIDGET_FIELDS,
                                   ArrayForm::MayStopEarly};

constexpr std::string_view STREAM_HEALTH_FIELDS[] = {"alarm", "onAir", "modSilentSec", "modSeenSec",
                                                     "widgets"};
constexpr RecordShape STREAM_HEALTH_SHAPE{"struct StreamHealth", STREAM_HEALTH_FIELDS,
                                          ArrayForm::MayStopEarly};

Result<UpdaterInfo> updater_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, UPDATER_SHAPE));
  UpdaterInfo info;
  info.version = MURV_TRY(text_optional(f[0], "version"));
  info.sha256 = MURV_TRY(text_optional(f[1], "sha256"));
  info.size = MURV_TRY(u64_optional(f[2], "size"));
  return info;
}

Result<Latest> latest_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, LATEST_SHAPE));
  Latest latest;
  latest.version = MURV_TRY(text_required(f[0], "version"));
  latest.sha256 = MURV_TRY(text_optional(f[1], "sha256"));
  latest.size = MURV_TRY(u64_required(f[2], "size"));
  latest.sizeLabel = MURV_TRY(text_optional(f[3], "sizeLabel"));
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
  return StreamHealthWidget{MURV_TRY(text_optional(f[0], "name"))};
}

Result<StreamHealth> stream_health_from(const json& value) {
  const Fields f = MURV_TRY(read_record(value, STREAM_HEALTH_SHAPE));
  StreamHealth health;
  health.alarm = MURV_TRY(flag_or(f[0], "alarm", false));
  health.onAir = MURV_TRY(u32_or(f[1], "onAir", 0));
  health.modSilentSec = MURV_TRY(u64_optional(f[2], "modSilentSec"));
  health.modSeenSec = MURV_TRY(u64_optional(f[3], "modSeenSec"));
  for (const json& item : MURV_TRY(list_or_empty(f[4], "widgets"))) {
    health.widgets.push_back(MURV_TRY(widget_from(item)));
  }
  return health;
}

template <class Record>
Result<Record> read_body(std::string_view body, Result<Record> (*read)(const json&)) {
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
