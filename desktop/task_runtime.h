#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

#include "base/result.h"

namespace murv::desktop {

// Work for the runtime. The stop token is requested when the application ends; long waits must
// watch it (see sleep_for) so that the process can end promptly.
using Task = std::move_only_function<void(std::stop_token)>;

// Starts a thread that runs `body`, as std::jthread's constructor does: a system that has no
// thread to give (at its thread or memory limit) throws std::system_error.
using ThreadStarter = std::function<std::jthread(std::function<void()> body)>;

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

  // Starts `task` on a worker. Fails when the runtime has stopped, or when the task needs a new
  // thread and none can be started; the task is then dropped and the runtime goes on as before.
  [[nodiscard]] Result<void> spawn(Task task);

  // Replaces how the runtime starts its threads (std::jthread's constructor unless set); the
  // tests make a start fail with it.
  void set_thread_starter(ThreadStarter starter);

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
