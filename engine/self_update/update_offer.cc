#include "engine/self_update/update_offer.h"

#include "engine/self_update/self_update_texts.h"

#include <vector>

#include "base/digest.h"
#include "base/text.h"
#include "base/versions.h"
#include "engine/site/site_api.h"
#include "murv/build_config.h"

namespace murv {
namespace {

constexpr std::size_t DIGEST_LENGTH = 64;

bool has_digest(const UpdaterInfo& updater) {
  return updater.sha256 && updater.sha256->size() == DIGEST_LENGTH;
}

// Whether the offered digest is that of the file at the executable's path; none when the offer
// has no digest or the file cannot be found or read.
std::optional<bool> offers_running_file(const UpdaterInfo& updater,
                                        const RunningExecutable& running) {
  if (!has_digest(updater) || !running.path) {
    return std::nullopt;
  }
  const Result<std::string> digest = running.digests.sha256_hex(*running.path);
  if (!digest) {
    return std::nullopt;
  }
  return digests_equal(*digest, *updater.sha256);
}

}  // namespace

bool app_update_available(const std::optional<UpdaterInfo>& updater,
                          const RunningExecutable& running) {
  if (!updater) {
    return false;
  }
  if (updater->version) {
    const std::string_view version = trim_unicode(*updater->version);
    if (!version.empty()) {
      return compare_versions(APP_VERSION, version) == -1 &&
             offers_running_file(*updater, running) != true;
    }
  }
  return offers_running_file(*updater, running) == false;
}

AppUpdateStatus app_update_status(const std::optional<Latest>& latest,
                                  const RunningExecutable& running) {
  if (!latest || !latest->updater) {
    return {};
  }
  const UpdaterInfo& updater = *latest->updater;
  const std::string_view version =
      updater.version ? trim_unicode(*updater.version) : std::string_view();
  if (version.empty()) {
    return {app_update_available(updater, running), std::nullopt};
  }
  // A version with one number never matches one with two: the lists are compared as they stand.
  const std::vector<std::uint32_t> updater_line = parse_version_list(version, 2);
  const std::vector<std::uint32_t> mod_line = parse_version_list(trim_unicode(latest->version), 2);
  if (updater_line != mod_line) {
    return {};
  }
  return {app_update_available(updater, running), std::string(version)};
}

Result<std::string> download_app_update(const UpdaterInfo& updater, std::stop_token stop) {
  return download_app_update(updater, UPDATER_DOWNLOAD_ENDPOINT.time_limit, std::move(stop));
}

Result<std::string> download_app_update(const UpdaterInfo& updater,
                                        std::chrono::milliseconds time_limit,
                                        std::stop_token stop) {
  if (!has_digest(updater)) {
    return fail(std::string(NO_APP_SHA256_TEXT));
  }
  if (updater.size && *updater.size > APP_SIZE_LIMIT) {
    return fail(std::string(APP_TOO_LARGE_TEXT));
  }
  // Not a byte past the limit is read: a longer body fails as soon as it says or shows so.
  std::string body =
      MURV_TRY(site_download(SiteEndpoint::UpdaterDownload, time_limit, APP_SIZE_LIMIT,
                             {.no_connection = APP_DOWNLOAD_FAILED_TEXT,
                              .bad_status = APP_DOWNLOAD_STATUS_TEXT,
                              .too_large = APP_TOO_LARGE_TEXT},
                             std::move(stop)));
  if (updater.size && *updater.size != 0 && *updater.size != body.size()) {
    return fail(std::string(APP_SIZE_MISMATCH_TEXT));
  }
  if (!digests_equal(sha256_hex(body), *updater.sha256)) {
    return fail(std::string(APP_DIGEST_MISMATCH_TEXT));
  }
  return body;
}

std::string app_updating_text() {
  return std::string(APP_UPDATING_TEXT);
}

}  // namespace murv
