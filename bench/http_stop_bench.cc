// How promptly a stop ends a request: the time from the stop request to the return of the
// exchange it ends, for a request that waits for a reply head that the loopback site withholds
// and for one that waits inside a body that the site stalls. Each run makes 50 stops, each at
// another moment after the request began (spread over a second, so that no stop keeps step with
// anything that the client might do at intervals), and reports the median and the longest time
// in milliseconds beside the goal of 50 ms, labelled "within goal" or "OVER GOAL" by the longest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/http_client.h"
#include "tests/support/loopback_site.h"

namespace {

using Clock = std::chrono::steady_clock;
using murv::test::LoopbackSite;
using murv::test::ScriptedReply;

constexpr int STOPS = 50;
constexpr double GOAL_MS = 50;

// One request that only its stop ends, on a site of its own (whose end frees the thread that
// stalls its reply); gives the time from the stop to its return, or a negative time when it ended
// otherwise.
double stop_one(const ScriptedReply& reply, std::chrono::milliseconds delay) {
  LoopbackSite site;
  site.on("/stalled", reply);
  std::stop_source stop;
  murv::HttpRequest request;
  request.url = site.url("/stalled");
  request.user_agent = "Bench/1";
  request.time_limit = std::chrono::hours(1);
  request.body_limit = 1 << 20;
  request.stop = stop.get_token();
  std::atomic<Clock::time_point> stopped_at{Clock::time_point::max()};
  std::jthread stopper([&] {
    while (site.requests().empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(delay);
    stopped_at = Clock::now();
    stop.request_stop();
  });
  const auto result = murv::http_exchange(request);
  const Clock::time_point returned = Clock::now();
  stopper.join();
  if (result || result.error().stage != murv::HttpStage::Stopped) {
    return -1;
  }
  return std::chrono::duration<double, std::milli>(returned - stopped_at.load()).count();
}

void stop_requests(benchmark::State& state, const ScriptedReply& reply) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto delay = std::chrono::milliseconds(static_cast<int>(times.size()) * 397 % 1000);
    const double took = stop_one(reply, delay);
    if (took < 0) {
      state.SkipWithError("the request ended without its stop");
      return;
    }
    times.push_back(took);
  }
  std::ranges::sort(times);
  const double median = times[times.size() / 2];
  const double longest = times.back();
  state.counters["median_ms"] = median;
  state.counters["max_ms"] = longest;
  state.counters["goal_ms"] = GOAL_MS;
  state.SetLabel(longest < GOAL_MS ? "within goal" : "OVER GOAL");
}

void BM_StopWhileTheHeadIsWithheld(benchmark::State& state) {
  ScriptedReply reply;
  reply.body = "{}";
  reply.stall_before_head = std::chrono::hours(1);
  stop_requests(state, reply);
}

void BM_StopWhileTheBodyStalls(benchmark::State& state) {
  ScriptedReply reply;
  reply.body = std::string(1000, ' ');
  reply.stall_in_body = std::chrono::hours(1);
  stop_requests(state, reply);
}

BENCHMARK(BM_StopWhileTheHeadIsWithheld)->Iterations(STOPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWhileTheBodyStalls)->Iterations(STOPS)->Unit(benchmark::kMillisecond);

}  // namespace
