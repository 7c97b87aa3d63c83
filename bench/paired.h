#pragma once

// Side-by-side measurement: every iteration runs the measured work and then its anchor (the bare
// form of the same work), so that both see the same machine at the same moment. The benchmark's
// time is the measured work's; its counters give the anchor's time, the ratio of the two and the
// goal for that ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace murv::bench {

// Register the benchmark with ->UseManualTime(). Each function gives false when its work failed.
template <class Measured, class Anchor>
void run_paired(benchmark::State& state, Measured&& measured, Anchor&& anchor, double goal) {
  using Clock = std::chrono::steady_clock;
  double measured_seconds = 0;
  double anchor_seconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool measured_ok = measured();
    const Clock::time_point middle = Clock::now();
    const bool anchor_ok = anchor();
    const Clock::time_point end = Clock::now();
    if (!measured_ok || !anchor_ok) {
      state.SkipWithError(measured_ok ? "the anchor failed" : "the measured work failed");
      return;
    }
    const double measured_time = std::chrono::duration<double>(middle - start).count();
    measured_seconds += measured_time;
    anchor_seconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(measured_time);
  }
  if (state.iterations() == 0 || anchor_seconds <= 0) {
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["anchor_ms"] = anchor_seconds / n * 1e3;
  state.counters["ratio"] = measured_seconds / anchor_seconds;
  state.counters["goal"] = goal;
  state.SetLabel(measured_seconds <= goal * anchor_seconds ? "within goal" : "OVER GOAL");
}

}  // namespace murv::bench
