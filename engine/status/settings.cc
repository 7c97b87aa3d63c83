#include "engine/status/settings.h"

#include <cerrno>
#include <span>
#include <system_error>

#include "base/app_folders.h"
#include "base/file_replace.h"
#include "base/file_text.h"
#include "base/json/object_writer.h"
#include "base/json/record_reader.h"
#include "base/json/strict_json.h"
#include "base/platform/files.h"

namespace murv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view FIELDS[] = {"gamePath",   "autostart",    "startInTray", "soundEnabled",
                                       "autoUpdate", "streamAlerts", "lastNotified"};

// On Windows a read-only file cannot be replaced; a rename here ignores the file's own write
// permission, so the save checks it first and refuses the way Windows would, with the system's
// access denied (EACCES here, error 5 on Windows).
std::error_code check_writable(const fs::path& path) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    return {};  // no file yet, or one the replace itself will report on
  }
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) {
    return platform::as_system_error({EACCES, std::generic_category()});
  }
  return {};
}

// Whether a load reads `text` back as `settings`: within the load's bound, and the same record
// (a text that is not valid UTF-8 is written with U+FFFD in its place, and so reads back
// otherwise).
bool reads_back(std::string_view text, const Settings& settings) {
  if (text.size() > SMALL_FILE_LIMIT) {
    return false;
  }
  const Result<Settings> read = parse_settings_record(text);
  return read && *read == settings;
}

std::span<const unsigned char> bytes_of(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace

fs::path settings_dir() {
  return roaming_app_dir();
}

fs::path settings_path() {
  return settings_dir() / "settings.json";
}

Result<Settings> parse_settings_record(std::string_view text) {
  const nlohmann::json value = MURV_TRY(json::parse(text, json::RepeatedMembers::Mark));
  const json::RecordShape shape{settings_expecting, FIELDS, json::ArrayForm::MayStopEarly};
  const json::Fields fields = MURV_TRY(json::read_record(value, shape));
  Settings defaults;
  Settings settings;
  settings.gamePath = MURV_TRY(json::text_optional(fields[0], FIELDS[0]));
  settings.autostart = MURV_TRY(json::flag_or(fields[1], FIELDS[1], defaults.autostart));
  settings.startInTray = MURV_TRY(json::flag_or(fields[2], FIELDS[2], defaults.startInTray));
  settings.soundEnabled = MURV_TRY(json::flag_or(fields[3], FIELDS[3], defaults.soundEnabled));
  settings.autoUpdate = MURV_TRY(json::flag_or(fields[4], FIELDS[4], defaults.autoUpdate));
  settings.streamAlerts = MURV_TRY(json::flag_or(fields[5], FIELDS[5], defaults.streamAlerts));
  settings.lastNotified = MURV_TRY(json::text_optional(fields[6], FIELDS[6]));
  return settings;
}

Settings settings_from_text(std::string_view text) {
  Settings settings = parse_settings_record(text).value_or(Settings{});
  if (settings.autostart) {
    // A file from before startInTray existed: starting with the system meant starting in the
    // tray. An explicit startInTray is kept; an array form never names the key.
    const Result<nlohmann::json> generic = json::parse(text);
    if (generic && !(generic->is_object() && generic->contains("startInTray"))) {
      settings.startInTray = true;
    }
  }
  return settings;
}

std::string settings_json(const Settings& settings) {
  std::string out;
  json::ObjectWriter object(out, json::Layout::Indented);
  object.optional_text("gamePath", settings.gamePath);
  object.flag("autostart", settings.autostart);
  object.flag("startInTray", settings.startInTray);
  object.flag("soundEnabled", settings.soundEnabled);
  object.flag("autoUpdate", settings.autoUpdate);
  object.flag("streamAlerts", settings.streamAlerts);
  object.optional_text("lastNotified", settings.lastNotified);
  object.close();
  return out;
}

Settings load_settings() {
  const std::optional<std::string> text = read_utf8_file(settings_path(), SMALL_FILE_LIMIT);
  if (!text) {
    return Settings{};
  }
  return settings_from_text(*text);
}

Result<void> save_settings(const Settings& settings) {
  const std::string text = settings_json(settings);
  if (!reads_back(text, settings)) {
    return fail(SETTINGS_UNREADABLE_TEXT);
  }
  const fs::path folder = settings_dir();
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) {
    return fail(platform::describe_io_error(platform::as_system_error(error)));
  }
  const fs::path target = folder / "settings.json";
  if (const std::error_code denied = check_writable(target)) {
    return fail(platform::describe_io_error(denied));
  }
  if (const std::error_code failed = replace_file(target, bytes_of(text))) {
    return fail(platform::describe_io_error(failed));
  }
  return {};
}

}  // namespace murv
