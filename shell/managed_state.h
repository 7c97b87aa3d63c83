#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/guarded.h"
#include "engine/status/status_record.h"

// The four application-wide cells that carry state from one shell operation to the next. Each is
// one value behind its own lock (see Guarded) and lives as long as the process; `run` creates them
// in the order TrayCell, NotifyGate, HealthGate, StreamCell. No code holds two of their locks at
// once: every helper below releases its lock before it returns.
namespace murv::shell {

// The tray icon, or none. The icon is shown exactly as long as the cell holds it. The cell is
// generic over the icon's type so that it does not tie this header to the tray backend; the shell
// names its one instance, for example `using TrayCell = TrayCellOf<std::shared_ptr<TrayIcon>>`.
// A shared handle lets the status refresh copy the icon out under the lock and then change its
// image and tooltip without holding the lock while it waits for the main thread.
template <class Icon>
class TrayCellOf : public Guarded<std::optional<Icon>> {
 public:
  TrayCellOf() : Guarded<std::optional<Icon>>(std::nullopt) {}
};

// The key of the last release pair that the update-toast step handled, whether or not it showed a
// toast. Seeded with the settings' lastNotified.
class NotifyGate : public Guarded<std::optional<std::string>> {
 public:
  explicit NotifyGate(std::optional<std::string> last_notified)
      : Guarded(std::move(last_notified)) {}

  // Compares the key with the stored one and stores it when it differs, under one hold, so that two
  // refreshes that see the same new pair handle it once. Gives true when the key was new (and is
  // now stored), false when it equals the stored key byte for byte.
  [[nodiscard]] std::expected<bool, Poisoned> store_if_new(std::string_view key) {
    auto guard = lock();
    if (!guard) {
      return std::unexpected(guard.error());
    }
    std::optional<std::string>& stored = **guard;
    if (stored && *stored == key) {
      return false;
    }
    stored = std::string(key);
    return true;
  }
};

// The stream alarm as the last good stream-health poll saw it.
class HealthGate : public Guarded<bool> {
 public:
  HealthGate() : Guarded(false) {}

  // Stores the new alarm and gives the flag it replaced, under one hold, so that a rising edge is
  // seen by one poll only.
  [[nodiscard]] std::expected<bool, Poisoned> exchange(bool alarm) {
    auto guard = lock();
    if (!guard) {
      return std::unexpected(guard.error());
    }
    return std::exchange(**guard, alarm);
  }
};

// The last good stream-health result, or none before the first one.
class StreamCell : public Guarded<std::optional<StreamSnapshot>> {
 public:
  StreamCell() : Guarded(std::nullopt) {}

  // Replaces the kept snapshot with a copy of this one. Gives false, and keeps nothing, when the
  // lock is poisoned.
  bool store(const StreamSnapshot& snapshot) {
    auto guard = lock();
    if (!guard) {
      return false;
    }
    **guard = snapshot;
    return true;
  }

  // A copy of the kept snapshot, taken whole under the lock; none when the cell is empty or its
  // lock is poisoned.
  [[nodiscard]] std::optional<StreamSnapshot> copy() {
    auto guard = lock();
    if (!guard) {
      return std::nullopt;
    }
    return **guard;
  }
};

}  // namespace murv::shell
