#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "base/file_digests.h"
#include "base/result.h"
#include "engine/site/site_records.h"

// Whether the site offers a newer build of this application, and its download.
namespace murv {

// The largest executable that is downloaded: 40 MiB; exactly this size is allowed.
inline constexpr std::uint64_t APP_SIZE_LIMIT = 41'943'040;

// What an offer is judged against: the path of the executable this process was started from
// (AppUpdater::executable) and the memo through which the digest of the file there is read.
struct RunningExecutable {
  const Result<std::filesystem::path>& path;
  FileDigests& digests;
};

// Whether the site's executable should replace the running one. An offer whose 64-character
// digest is that of the file at the executable's path never does, whatever its version says: the
// site offers the running build again (a deploy that did not replace the file, a version raised
// without a new build), or another copy of the application has swapped the offered build in.
// Otherwise, with a version (trimmed, not blank): when it is newer than this build's. Without
// one: when the site's 64-character digest differs from the running executable's. Anything that
// cannot be found or read counts as no match of the digests, so that without a version it gives
// false.
[[nodiscard]] bool app_update_available(const std::optional<UpdaterInfo>& updater,
                                        const RunningExecutable& running);

// What the status shows of the site's updater offer: the Status fields of the same names.
struct AppUpdateStatus {
  bool needsAppUpdate = false;
  std::optional<std::string> latestAppVersion;
};

// An updater with a version counts only when it belongs to the release line (the first two
// numbers) of the site's mod version; its version is then shown whether or not it is newer. An
// updater without a usable version is judged by its digest alone.
[[nodiscard]] AppUpdateStatus app_update_status(const std::optional<Latest>& latest,
                                                const RunningExecutable& running);

// Downloads the site's executable and checks it: the declared digest must be there, the size stay
// within APP_SIZE_LIMIT (the declared one before the request; the body is read no further than
// the limit, and one announced longer is not read at all), a declared size other than 0 match the
// body, and the body's SHA-256 match the declared digest. Gives the bytes; nothing is written to
// disk. Blocks until the download has ended; callers run it on a worker thread. The second form
// takes a time limit of the test's own in place of 120 seconds. The stop token ends the download
// within milliseconds when the application ends.
[[nodiscard]] Result<std::string> download_app_update(const UpdaterInfo& updater,
                                                      std::stop_token stop = {});
[[nodiscard]] Result<std::string> download_app_update(const UpdaterInfo& updater,
                                                      std::chrono::milliseconds time_limit,
                                                      std::stop_token stop = {});

// The toast text after a self-update whose version the site did not give.
[[nodiscard]] std::string app_updating_text();

}  // namespace murv
