#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "desktop/app_handle.h"
#include "engine/self_update/executable_swap.h"
#include "engine/status/status_check.h"
#include "engine/status/status_record.h"
#include "shell/status_refresh.h"

// The refresh's automatic work, done only when the user has turned on autoUpdate.
namespace murv::shell {

inline constexpr std::string_view NO_UPDATER_TEXT = "Апку на сайті ще не викладено.";

// "Мод оновлено до <version>", the version isolated as every outside text in a toast.
[[nodiscard]] std::string mod_updated_text(std::string_view version);
// "Апка оновлюється до <version>, зачекайте кілька секунд" with the site's version trimmed and
// isolated, or app_updating_text() when the site gave none (or only white space).
[[nodiscard]] std::string app_updating_toast_text(const std::optional<std::string>& version);

// With `state` "update" and the game not running: installs the pending update into the game
// folder of the settings, toasts it while the window is hidden, and replaces the record whole
// with a second check. A failure becomes the record's `error`. Only an installation that wrote
// files, the mod package then in the version it aimed at, is toasted: one that found the files
// current (the site may have changed since the check) or kept a newer mod says nothing, and an
// installation that an overlapping refresh or command made is not toasted again, as its own caller
// tells of it. The second check runs all the same, as the site's answer may have changed since
// the first. Once `stop` is requested nothing more is written (the installer's own rule).
void install_pending_mod(const desktop::AppHandle& app, StatusHost& host,
                         const RefreshLimits& limits, Status& status, std::stop_token stop = {});

// An application that has started its new executable ends right after its toast: the
// notification service gets this long to take the toast, so that one that never answers does not
// keep the old process beside the new one.
inline constexpr std::chrono::milliseconds HAND_OVER_TOAST_BOUND{250};

// With `needsAppUpdate`: downloads the site's executable, swaps it in and starts it (hidden when
// the window is not shown at that moment), toasts while the window is hidden (waiting at most
// HAND_OVER_TOAST_BOUND for the service) and asks the application to exit with code 0. A failure
// becomes the record's `error`. Gives the swap's outcome once the application hands over to its new
// executable, none when it does not: Started when this step started it, toasted and asked to exit;
// StartedEarlier when an overlapping refresh or command had, and this step announced nothing.
// When another copy of the application has swapped the same build in, nothing is handed over,
// announced or reported, and the record no longer asks for an update. Once `stop` is requested
// the executable is not swapped.
std::optional<SwapOutcome> apply_pending_self_update(const desktop::AppHandle& app,
                                                     const RefreshLimits& limits, Status& status,
                                                     std::stop_token stop = {});

}  // namespace murv::shell
