#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

namespace murv::desktop {

// Work for the runtime. The stop token is requested when the application ends; long waits must
// watch it (see sleep_for) so that the process can end promptly.
using Task = std::move_only_function<void(std::stop_token)>;

// The application's pool of worker threads for command bodies, background loops and blocking
// waits. A task never waits for a free thread: when every thread is busy, a new one starts (up to
// a limit, past which tasks queue). The runtime owns its threads; stop() asks every task to end,
// drops the tasks that have not started and gives the running ones a moment to return. A task
// that has not returned by then is left to end on its own: its thread holds the runtime's shared
// state, not the runtime, and the process may end while it runs.
class TaskRuntime {
 public:
  explicit TaskRuntime(std::size_t max_threads = 64);
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // Starts `task` on a worker. False when the runtime has stopped; the task is then dropped.
  bool spawn(Task task);

  // Requests stop, drops the queued tasks and waits up to STOP_GRACE for the running ones to
  // return; the threads of those that have not are let go. Called once the run loop has ended;
  // later calls do nothing.
  void stop();

  // How long stop() waits for the running tasks. A task that watches its token (every wait of
  // the application's own does) returns well within it; the rest must not keep the process.
  static constexpr std::chrono::milliseconds STOP_GRACE{300};

  [[nodiscard]] std::stop_token stop_token() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Sleeps for `duration` unless stop is requested first. True when the whole time has passed.
bool sleep_for(std::stop_token stop, std::chrono::steady_clock::duration duration);

}  // namespace murv::desktop
