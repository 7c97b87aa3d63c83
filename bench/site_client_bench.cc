// The site client against the loopback site, beside a bare libcurl exchange of the same
// endpoint: the difference is the client's own cost (set-up, head tracking, record reading).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <string>

#include "bench/paired.h"
#include "engine/site/fetch_latest.h"
#include "engine/site/site_api.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"

namespace {

using murv::test::json_reply;
using murv::test::LoopbackSite;
using murv::test::ScopedEnv;

const std::string LATEST_BODY =
    R"({"version":"0.3.1","sha256":")" + std::string(64, 'a') +
    R"(","size":1568454,"sizeLabel":"1.5 MB","updater":{"version":"0.3.2","sha256":")" +
    std::string(64, 'b') + R"(","size":9000000}})";
const std::string PACKAGE(1568454, 'p');

// Each benchmark run starts its own site with both endpoints scripted.
class ScriptedSite {
 public:
  ScriptedSite() {
    site_.on("/api/client-mod/latest", json_reply(LATEST_BODY));
    site_.on("/api/client-mod/download", json_reply(PACKAGE));
  }
  const LoopbackSite& site() const { return site_; }

 private:
  LoopbackSite site_;
  ScopedEnv base_{"MURV_API_BASE", site_.base()};
};

std::size_t append(char* data, std::size_t size, std::size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// A new easy handle per request, as the client makes it, with the same headers on the wire (the
// User-Agent, and "Expect:" in place of curl's own) and the same limits, and nothing but the body
// kept. The body is reserved whole up front, as the client does from the Content-Length, so that
// the two differ in the exchange and not in how often the allocator maps pages.
bool bare_get(const std::string& url, std::size_t expected) {
  std::string body;
  body.reserve(expected);
  CURL* handle = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Expect:");
  const std::string agent = murv::user_agent();
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, 60000L);
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  const bool ok = curl_easy_perform(handle) == CURLE_OK && body.size() == expected;
  curl_easy_cleanup(handle);
  curl_slist_free_all(headers);
  benchmark::DoNotOptimize(body);
  return ok;
}

void bare_get(benchmark::State& state, const std::string& path, std::size_t expected) {
  const ScriptedSite scripted;
  const std::string url = scripted.site().url(path);
  for (auto _ : state) {
    if (!bare_get(url, expected)) {
      state.SkipWithError("the bare GET failed");
      break;
    }
  }
}

void BM_FetchLatest(benchmark::State& state) {
  const ScriptedSite scripted;
  for (auto _ : state) {
    auto latest = murv::fetch_latest();
    if (!latest) {
      state.SkipWithError(latest.error().text.c_str());
      break;
    }
    benchmark::DoNotOptimize(latest);
  }
}
BENCHMARK(BM_FetchLatest)->Unit(benchmark::kMicrosecond);

void BM_BareCurlGetLatest(benchmark::State& state) {
  bare_get(state, "/api/client-mod/latest", LATEST_BODY.size());
}
BENCHMARK(BM_BareCurlGetLatest)->Unit(benchmark::kMicrosecond);

void BM_ReadLatestRecord(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(murv::read_latest(LATEST_BODY));
  }
}
BENCHMARK(BM_ReadLatestRecord)->Unit(benchmark::kMicrosecond);

// The package through the site client, read to the release's size as the installation reads it.
murv::Result<std::string> download_package() {
  return murv::site_download(murv::SiteEndpoint::Download, murv::DOWNLOAD_ENDPOINT.time_limit,
                             PACKAGE.size(), {});
}

void BM_SiteRequestDownload(benchmark::State& state) {
  const ScriptedSite scripted;
  for (auto _ : state) {
    auto reply = download_package();
    if (!reply || reply->size() != PACKAGE.size()) {
      state.SkipWithError("the download failed");
      break;
    }
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PACKAGE.size()));
}
BENCHMARK(BM_SiteRequestDownload)->Unit(benchmark::kMillisecond);

void BM_BareCurlGetDownload(benchmark::State& state) {
  bare_get(state, "/api/client-mod/download", PACKAGE.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * PACKAGE.size()));
}
BENCHMARK(BM_BareCurlGetDownload)->Unit(benchmark::kMillisecond);

// The download and the latest-release request against their bare anchors, side by side in one
// run; goal: within 1.1 of the anchor.
void BM_DownloadAgainstBareGet(benchmark::State& state) {
  const ScriptedSite scripted;
  const std::string url = scripted.site().url("/api/client-mod/download");
  murv::bench::run_paired(
      state,
      [] {
        auto reply = download_package();
        return reply && reply->size() == PACKAGE.size();
      },
      [&] { return bare_get(url, PACKAGE.size()); }, 1.1);
}
BENCHMARK(BM_DownloadAgainstBareGet)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FetchLatestAgainstBareGet(benchmark::State& state) {
  const ScriptedSite scripted;
  const std::string url = scripted.site().url("/api/client-mod/latest");
  murv::bench::run_paired(
      state, [] { return murv::fetch_latest().has_value(); },
      [&] { return bare_get(url, LATEST_BODY.size()); }, 1.1);
}
BENCHMARK(BM_FetchLatestAgainstBareGet)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
