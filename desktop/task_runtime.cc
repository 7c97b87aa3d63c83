#include "desktop/task_runtime.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "desktop/framework_texts.h"

namespace murv::desktop {

// Shared with the worker threads, so that a thread that outlives the runtime object (see stop)
// still finds its queue.
struct TaskRuntime::State {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Task> queue;
  std::vector<std::jthread> threads;
  std::size_t idle = 0;
  std::size_t running = 0;  // threads that have not yet returned for good
  std::condition_variable_any ended;
  std::size_t max_threads = 0;
  bool stopped = false;
  std::stop_source stop;
  ThreadStarter start_thread = [](std::function<void()> body) {
    return std::jthread(std::move(body));
  };
};

TaskRuntime::TaskRuntime(std::size_t max_threads) : state_(std::make_shared<State>()) {
  state_->max_threads = max_threads == 0 ? 1 : max_threads;
}

TaskRuntime::~TaskRuntime() {
  stop();
}

std::stop_token TaskRuntime::stop_token() const {
  return state_->stop.get_token();
}

void TaskRuntime::set_thread_starter(ThreadStarter starter) {
  std::lock_guard lock(state_->mutex);
  state_->start_thread = std::move(starter);
}

Result<void> TaskRuntime::spawn(Task task) {
  State& state = *state_;
  // A task refused for want of a thread goes after the lock: its captures (a command's reply, for
  // one) may answer as they go.
  Task dropped;
  std::lock_guard lock(state.mutex);
  if (state.stopped) {
    return fail(std::string(APP_ENDED_TEXT));
  }
  state.queue.push_back(std::move(task));
  if (state.idle >= state.queue.size() || state.threads.size() >= state.max_threads) {
    state.wake.notify_one();
    return {};
  }
  try {
    state.threads.push_back(state.start_thread([shared = state_] {
      const std::stop_token stop = shared->stop.get_token();
      std::unique_lock worker_lock(shared->mutex);
      for (;;) {
        ++shared->idle;
        const bool has_work =
            shared->wake.wait(worker_lock, stop, [&] { return !shared->queue.empty(); });
        --shared->idle;
        if (!has_work) {
          --shared->running;
          shared->ended.notify_all();
          return;
        }
        Task next = std::move(shared->queue.front());
        shared->queue.pop_front();
        worker_lock.unlock();
        next(stop);
        next = nullptr;  // its captures go before the lock is taken again
        worker_lock.lock();
      }
    }));
  } catch (const std::system_error& error) {
    // Queued without a thread, the task could wait for good behind tasks that never return (a
    // loop, a dialog's answer): it is refused instead, and the process goes on.
    dropped = std::move(state.queue.back());
    state.queue.pop_back();
    return fail(std::string(NO_THREAD_TEXT) + error.what());
  }
  ++state.running;
  return {};
}

void TaskRuntime::stop() {
  State& state = *state_;
  std::deque<Task> dropped;
  std::vector<std::jthread> threads;
  {
    std::lock_guard lock(state.mutex);
    if (state.stopped) {
      return;
    }
    state.stopped = true;
    state.stop.request_stop();
    dropped.swap(state.queue);
    threads.swap(state.threads);
  }
  state.wake.notify_all();
  // The queued tasks are destroyed outside the lock: their captures (a command's reply, for one)
  // may answer as they go.
  dropped.clear();
  // A task that ends the runtime from its own thread cannot wait for itself, so that thread does
  // not count here; it returns from its task into the stopped loop and ends on its own.
  const bool on_worker = std::ranges::any_of(threads, [](const std::jthread& thread) {
    return thread.get_id() == std::this_thread::get_id();
  });
  bool all_returned = false;
  {
    std::unique_lock lock(state.mutex);
    all_returned = state.ended.wait_for(lock, STOP_GRACE,
                                        [&] { return state.running == (on_worker ? 1u : 0u); });
  }
  for (std::jthread& thread : threads) {
    // The threads that have returned are joined; the rest end on their own, holding the shared
    // state, while the application goes.
    if (all_returned && thread.get_id() != std::this_thread::get_id()) {
      thread.join();
    } else {
      thread.detach();
    }
  }
}

bool sleep_for(std::stop_token stop, std::chrono::steady_clock::duration duration) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock lock(mutex);
  wake.wait_for(lock, stop, duration, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace murv::desktop
