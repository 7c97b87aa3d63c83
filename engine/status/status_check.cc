#include "engine/status/status_check.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "base/json/strict_json.h"
#include "engine/game/game_folder.h"
#include "engine/game/game_probe.h"
#include "engine/game/mod_config.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/gameface.h"
#include "engine/packages/installed_package.h"
#include "engine/packages/mod_release.h"
#include "engine/self_update/update_offer.h"
#include "engine/site/fetch_latest.h"
#include "engine/site/site_bodies.h"
#include "engine/site/site_records.h"
#include "engine/status/settings.h"
#include "murv/build_config.h"

namespace murv {
namespace {

std::uint64_t now_millis() {
  const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  return since_epoch.count() < 0 ? 0 : static_cast<std::uint64_t>(since_epoch.count());
}

// The settings as the check works on them, `autostart` replaced by the launch-at-login state.
Settings settings_with_launch_state(StatusHost& host) {
  Settings settings = load_settings();
  // When the query fails, the file's own value stands.
  if (const Result<bool> enabled = host.launch_at_login_enabled()) {
    settings.autostart = *enabled;
  }
  return settings;
}

Status start_values(StatusHost& host, const Settings& settings) {
  Status status;
  status.gamePath = settings.gamePath;
  status.appVersion = APP_VERSION;
  status.accountState = "unknown";
  status.bundledModVersion = *BUILTIN_MOD_VERSION;
  status.bundledGamefaceVersion = *BUILTIN_GAMEFACE_VERSION;
  status.autostart = settings.autostart;
  status.startInTray = settings.startInTray;
  status.soundEnabled = settings.soundEnabled;
  status.autoUpdate = settings.autoUpdate;
  status.streamAlerts = settings.streamAlerts;
  status.stream = host.last_stream_snapshot();
  status.checkedAt = now_millis();
  status.state = "need-folder";
  return status;
}

// Stores the shown path when it differs from the saved one. The write goes through the store, so
// that it does not undo a setting that a command changed since the check read the file; it
// carries the launch-at-login state as `autostart`. Its failure is reported nowhere. An
// application that is ending writes nothing.
void remember_game_path(StatusHost& host, const Settings& settings, const std::string& shown,
                        const std::stop_token& stop) {
  if (settings.gamePath == shown || stop.stop_requested()) {
    return;
  }
  const Result<Settings> saved = host.settings_store().update([&](Settings& current) {
    current.gamePath = shown;
    current.autostart = settings.autostart;
    return true;
  });
  (void)saved;
}

// The nickname, and the realm only beside a nickname, from the mod's configuration.
void read_player(const GameInfo& game, Status& status) {
  const std::optional<std::string> text = read_mod_config(game.path);
  if (!text) {
    return;
  }
  const Result<nlohmann::json> config = json::parse(*text);
  if (!config) {
    return;
  }
  status.nickname = mod_config_text(*config, "nickname");
  if (status.nickname) {
    status.realm = mod_config_text(*config, "realm");
  }
}

// The folder's own fields: its path and version, the installed package, the mod's key and player,
// and OpenWG.Gameface. (Whether the game runs is probed beside the site requests.)
void read_game(const GameInfo& game, const std::string& shown, Status& status) {
  status.gamePath = shown;
  status.gameVersion = game.version;
  status.installedModVersion = installed_mod_version(game);
  status.clientCode = read_ingest_key(game.path);
  read_player(game, status);

  const std::vector<GamefacePackage> gameface = find_gameface_packages(mods_version_dir(game));
  status.gamefaceVersion = best_gameface_version(gameface);
  status.gamefaceNeeded = gameface_needs_install(gameface, *BUILTIN_GAMEFACE_VERSION);
}

// What the latest-release request gave: the site's record, or its failure text and whether that
// failure means that the site could not be reached.
struct LatestOutcome {
  std::optional<Latest> latest;
  std::optional<std::string> failure;
  bool offline = false;
};

// Asks the site for its latest release and shows its offer of a newer executable.
LatestOutcome fetch_latest_release(StatusHost& host, std::chrono::milliseconds time_limit,
                                   std::stop_token stop, Status& status) {
  RequestResult<Latest> latest = fetch_latest(time_limit, std::move(stop));
  if (!latest) {
    // A request that could not be sent means the site is unreachable rather than answering badly.
    const bool offline = latest.error().stage == RequestStage::Send;
    return {std::nullopt, std::move(latest.error().text), offline};
  }
  const AppUpdateStatus app =
      app_update_status(*latest, RunningExecutable{host.executable_path(), host.file_digests()});
  status.needsAppUpdate = app.needsAppUpdate;
  status.latestAppVersion = app.latestAppVersion;
  return {std::move(*latest), std::nullopt, false};
}

// The release that an installation would write, and whether the installed package must be
// replaced by it.
void aim_at_release(StatusHost& host, const GameInfo& game, std::optional<Latest> latest,
                    Status& status) {
  const std::optional<Latest> release = filter_remote_latest(std::move(latest));
  status.latestVersion = target_mod_version(release);
  status.latestSizeLabel = release ? release->sizeLabel : std::nullopt;
  status.needsUpdate = mod_needs_update(game, release, host.file_digests());
}

// Asks the site whether the mod's key, as read_game found it, is bound to an account. Every
// failure is dropped: the account then stays "unknown" and nothing is reported.
void check_link(std::chrono::milliseconds time_limit, std::stop_token stop, Status& status) {
  if (!status.clientCode) {
    status.accountState = "none";
    return;
  }
  const auto reply = site_request(SiteEndpoint::LinkStatus,
                                  link_status_body(*status.clientCode, status.installedModVersion),
                                  time_limit, std::move(stop));
  if (!reply || !is_success_status(reply->status)) {
    return;
  }
  const Result<LinkStatus> link = read_link_status(reply->body);
  if (!link) {
    return;
  }
  if (link->linked) {
    status.accountState = "linked";
    status.modSeenSec = link->modSeenSec;
  } else {
    status.accountState = "unlinked";
  }
}

// The overall state beside a found folder. A pending installation hides the latest failure.
void settle_state(std::optional<std::string> latest_failure, bool offline, Status& status) {
  if (status.needsUpdate || status.gamefaceNeeded) {
    status.state = "update";
  } else if (latest_failure) {
    status.state = offline ? "offline" : "error";
    status.error = std::move(latest_failure);
  } else {
    status.state = "ok";
  }
}

// Whether the game runs, probed on a thread of its own beside the rest of the check: the scan of
// the processes needs nothing of the site and the site requests nothing of it. Joined when the
// object goes, or when answer() is asked.
class GameProbe {
 public:
  GameProbe() {
    try {
      thread_ = std::jthread([this] { running_ = is_game_running(); });
    } catch (const std::system_error&) {
      running_ = is_game_running();  // no thread to be had: probe here instead
    }
  }

  bool answer() {
    if (thread_.joinable()) {
      thread_.join();
    }
    return running_;
  }

 private:
  bool running_ = false;
  std::jthread thread_;
};

void check_found_folder(StatusHost& host, const Settings& settings, const GameInfo& game,
                        const StatusCheckLimits& limits, std::stop_token stop, Status& status) {
  GameProbe probe;
  const std::string shown = display_path(game.path);
  remember_game_path(host, settings, shown, stop);
  read_game(game, shown, status);
  LatestOutcome latest = fetch_latest_release(host, limits.latest, stop, status);
  aim_at_release(host, game, std::move(latest.latest), status);
  if (!latest.offline) {
    check_link(limits.link_status, stop, status);
  }
  status.gameRunning = probe.answer();
  settle_state(std::move(latest.failure), latest.offline, status);
}

// Without a folder the site's release is shown as it was sent, and its failure is dropped: the
// folder's failure is the one reported.
void check_without_folder(StatusHost& host, std::string folder_failure,
                          const StatusCheckLimits& limits, std::stop_token stop, Status& status) {
  LatestOutcome latest = fetch_latest_release(host, limits.latest, std::move(stop), status);
  if (latest.latest) {
    status.latestVersion = std::move(latest.latest->version);
    status.latestSizeLabel = std::move(latest.latest->sizeLabel);
  }
  status.error = std::move(folder_failure);
}

}  // namespace

Status check_status(StatusHost& host, const StatusCheckLimits& limits, std::stop_token stop) {
  const Settings settings = settings_with_launch_state(host);
  Status status = start_values(host, settings);
  Result<GameInfo> game = find_game_folder(settings.gamePath);
  if (game) {
    check_found_folder(host, settings, *game, limits, std::move(stop), status);
  } else {
    check_without_folder(host, std::move(game).error(), limits, std::move(stop), status);
  }
  return status;
}

}  // namespace murv
