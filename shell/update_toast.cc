#include "shell/update_toast.h"

#include <utility>

#include "desktop/toast.h"
#include "shell/bell.h"
#include "shell/main_window.h"
#include "shell/managed_state.h"
#include "shell/toasts.h"

namespace murv::shell {
namespace {

bool mod_line(const Status& status) {
  return status.needsUpdate || status.state == "update";
}

bool app_line(const Status& status) {
  return status.needsAppUpdate;
}

// The version when it is present and not empty.
std::optional<std::string> shown_version(const std::optional<std::string>& version) {
  if (version && !version->empty()) {
    return version;
  }
  return std::nullopt;
}

std::string line(std::string_view text, const std::optional<std::string>& version) {
  const std::optional<std::string> shown = shown_version(version);
  return shown ? std::string(text) + " " + isolated(*shown) : std::string(text);
}

// Whether the key is new to NotifyGate (and now stored there). A poisoned or missing gate cannot
// answer, so the step goes on as for a new key.
bool new_to_gate(const desktop::AppHandle& app, const std::string& key) {
  NotifyGate* gate = app.state<NotifyGate>();
  if (gate == nullptr) {
    return true;
  }
  const std::expected<bool, Poisoned> stored = gate->store_if_new(key);
  return !stored || *stored;
}

}  // namespace

std::optional<std::string> update_toast_key(const Status& status) {
  const bool mod = mod_line(status);
  const bool exe = app_line(status);
  if (!mod && !exe) {
    return std::nullopt;
  }
  const std::optional<std::string> mod_version =
      mod ? shown_version(status.latestVersion) : std::nullopt;
  const std::optional<std::string> app_version =
      exe ? shown_version(status.latestAppVersion) : std::nullopt;
  return "m:" + mod_version.value_or("-") + "|a:" + app_version.value_or("-");
}

std::string update_toast_body(const Status& status) {
  std::string body;
  if (app_line(status)) {
    body = line("Доступне оновлення апки", status.latestAppVersion);
  }
  if (mod_line(status)) {
    if (!body.empty()) {
      body += "\n";
    }
    body += line("Доступне оновлення мода", status.latestVersion);
  }
  return body;
}

void toast_new_release(const desktop::AppHandle& app, SettingsStore& store, const Status& status,
                       const std::stop_token& stop) {
  const std::optional<std::string> key = update_toast_key(status);
  if (!key || stop.stop_requested() || !new_to_gate(app, *key)) {
    return;
  }
  (void)store.update([&key](Settings& settings) {
    if (settings.lastNotified == key) {
      return false;
    }
    settings.lastNotified = key;
    return true;
  });
  // The key is stored already: a pair first seen while the window is shown is not toasted later.
  if (is_main_window_visible(app)) {
    return;
  }
  desktop::Toast toast = toast_title(desktop::Toast(app));
  toast.body(update_toast_body(status));
  (void)toast_sound(std::move(toast)).show();
  if (status.soundEnabled) {
    (void)play_bell(app);
  }
}

}  // namespace murv::shell
