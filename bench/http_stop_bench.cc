// How promptly a stop ends a request: the time from the stop request to the return of the exchange
// it ends, for a request that waits for a reply head that the loopback site withholds, for one that
// waits inside a body that the site stalls, and for one that waits for its host name to be looked
// up (by the lookup that stalls for one name, tests/support/stalled_lookup.h, which this program is
// linked with). Each run makes 50 stops, each at another moment after the request began (spread
// over a second, so that no stop keeps step with anything that the client might do at intervals),
// and reports the median and the longest time in milliseconds beside the goal of 50 ms, labelled
// "within goal" or "OVER GOAL" by the longest.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "base/http_client.h"
#include "tests/support/loopback_site.h"
#include "tests/support/stalled_lookup.h"

namespace {

using Clock = std::chrono::steady_clock;
using murv::test::LoopbackSite;
using murv::test::ScriptedReply;

constexpr int STOPS = 50;
constexpr double GOAL_MS = 50;

// One request to `url` that only its stop ends, stopped `delay` after `waiting` first says that
// it waits where it is to be stopped; gives the time from the stop to its return, or a negative
// time when it ended otherwise.
double stop_one(const std::string& url, const std::function<bool()>& waiting,
                std::chrono::milliseconds delay) {
  std::stop_source stop;
  murv::HttpRequest request;
  request.url = url;
  request.user_agent = "Bench/1";
  request.time_limit = std::chrono::hours(1);
  request.body_limit = 1 << 20;
  request.stop = stop.get_token();
  std::atomic<Clock::time_point> stopped_at{Clock::time_point::max()};
  std::jthread stopper([&] {
    while (!waiting()) {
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

// A request to a site of its own (whose end frees the thread that stalls its reply), stopped once
// the site has its request.
double stop_on_site(const ScriptedReply& reply, std::chrono::milliseconds delay) {
  LoopbackSite site;
  site.on("/stalled", reply);
  return stop_one(
      site.url("/stalled"), [&site] { return !site.requests().empty(); }, delay);
}

// A request to the host name whose lookup stalls, stopped once its lookup has begun.
double stop_in_lookup(std::chrono::milliseconds delay) {
  const unsigned long before = murv_test_stalled_lookups_begun();
  return stop_one(
      "http://" + std::string(murv::test::STALLED_LOOKUP_HOST) + "/stalled",
      [before] { return murv_test_stalled_lookups_begun() > before; }, delay);
}

void stop_requests(benchmark::State& state,
                   const std::function<double(std::chrono::milliseconds)>& stop_after) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto delay = std::chrono::milliseconds(static_cast<int>(times.size()) * 397 % 1000);
    const double took = stop_after(delay);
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
  stop_requests(state, [&](auto delay) { return stop_on_site(reply, delay); });
}

void BM_StopWhileTheBodyStalls(benchmark::State& state) {
  ScriptedReply reply;
  reply.body = std::string(1000, ' ');
  reply.stall_in_body = std::chrono::hours(1);
  stop_requests(state, [&](auto delay) { return stop_on_site(reply, delay); });
}

// Each stopped lookup stays asleep in the lookup's own thread, which curl leaves to end by itself.
void BM_StopWhileTheNameIsLookedUp(benchmark::State& state) {
  stop_requests(state, stop_in_lookup);
}

BENCHMARK(BM_StopWhileTheHeadIsWithheld)->Iterations(STOPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWhileTheBodyStalls)->Iterations(STOPS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopWhileTheNameIsLookedUp)->Iterations(STOPS)->Unit(benchmark::kMillisecond);

}  // namespace
