#pragma once

#include <functional>
#include <mutex>

#include "base/result.h"
#include "engine/status/settings.h"

namespace murv {

// The one way the application changes its settings. Every user of the settings file loads the
// whole record, changes a value and saves the whole record back; two such sequences running at
// once would lose one change. The application owns one store for its whole life and hands it to
// every writer, so that all load-change-save sequences of the process run one at a time.
// Plain reads need no lock: a save replaces the file in one step, so a load sees the old record
// or the new one.
class SettingsStore {
 public:
  SettingsStore() = default;
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // The record in the settings file (load_settings).
  [[nodiscard]] Settings load() const { return load_settings(); }

  // Under the store's lock: loads the record, lets `change` edit it, and saves it when `change`
  // returns true (a `change` that returns false should leave the record alone). Gives the record
  // as `change` left it, or the save's failure text, in which case the file keeps its old
  // content.
  [[nodiscard]] Result<Settings> update(const std::function<bool(Settings&)>& change);

 private:
  std::mutex mutex_;
};

}  // namespace murv
