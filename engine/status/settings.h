#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

// The user's choices and the one fact remembered between runs, kept in settings.json in a
// per-user folder. Nothing is cached: every user loads the whole record, changes what it needs
// and saves the whole record back (SettingsStore::update does that under one lock).
namespace murv {

struct Settings {
  // The game folder that was last found or picked, as display text.
  std::optional<std::string> gamePath;
  bool autostart = false;
  bool startInTray = false;
  bool soundEnabled = true;
  bool autoUpdate = false;
  bool streamAlerts = true;
  // The key of the last release pair that the update notification step handled.
  std::optional<std::string> lastNotified;

  bool operator==(const Settings&) const = default;
};

// How the JSON reader names the record in its own descriptions of a shape error.
inline constexpr std::string_view settings_expecting = "struct Settings";

// The failure of a save whose file the next load would not read back as the same record: a text
// that is not valid UTF-8, or a file past the bound that a load reads.
inline constexpr std::string_view SETTINGS_UNREADABLE_TEXT =
    "Налаштування не збережено: такий файл не вдалося б прочитати.";

// The roaming data folder, then Murv, then updater. Not created here.
[[nodiscard]] std::filesystem::path settings_dir();
// settings_dir() joined with settings.json.
[[nodiscard]] std::filesystem::path settings_path();

// The record in the file's text by the strict rules: an object (unknown keys skipped, keys
// compared with their letter case, a known key twice refused) or an array of at most the seven
// values in order; flags must be true or false, texts strings or null. Any failure refuses the
// whole record with the reader's description.
[[nodiscard]] Result<Settings> parse_settings_record(std::string_view text);

// The record as a load reads it from the file's text: the strict record, or the defaults when it
// is refused; and, for a file written before startInTray existed, startInTray follows autostart.
[[nodiscard]] Settings settings_from_text(std::string_view text);

// The file's text: a pretty-printed object with a two-space indent, the seven keys in order,
// null for an absent text, and a final line feed.
[[nodiscard]] std::string settings_json(const Settings& settings);

// The record in the settings file. Never fails: a missing, unreadable or damaged file gives the
// defaults, and nothing is reported.
[[nodiscard]] Settings load_settings();

// Writes the record as the whole settings file, creating its folders. The file is replaced in
// one step through a temporary file of the writer's own beside it (replace_file), so an
// interrupted save leaves the old file and a failed one leaves nothing else. A settings file
// marked read-only is not replaced. Failure: the platform's own error text, or
// SETTINGS_UNREADABLE_TEXT for a record that load_settings would not give back (the file is left
// as it was: writing it would lose every setting at the next load).
// Two saves at once each leave a whole file, but the later one wins; so that no change is lost,
// the application's writers go through SettingsStore.
[[nodiscard]] Result<void> save_settings(const Settings& settings);

}  // namespace murv
