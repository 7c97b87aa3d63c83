#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "desktop/app_handle.h"
#include "engine/status/settings_store.h"
#include "engine/status/status_record.h"

// The toast that announces a new release pair, once per pair.
namespace murv::shell {

// The key of the release pair that the record announces, "m:<mod>|a:<executable>" with "-" for
// a side that is not pending or has no version; none when nothing is pending.
[[nodiscard]] std::optional<std::string> update_toast_key(const Status& status);

// The toast's lines, the executable's first, joined by one line feed.
[[nodiscard]] std::string update_toast_body(const Status& status);

// Handles the record's release pair unless NotifyGate holds its key already: stores the key
// there (compare and store under one hold, so overlapping refreshes handle a pair once) and in
// the settings' lastNotified (written only when it differs), then toasts while the window is
// hidden, with the bell when the record's soundEnabled is on. Failures are dropped. Once `stop` is
// requested (the application is ending) it does nothing: the pair is announced by the next run.
void toast_new_release(const desktop::AppHandle& app, SettingsStore& store, const Status& status,
                       const std::stop_token& stop = {});

}  // namespace murv::shell
