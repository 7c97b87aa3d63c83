#include "desktop/task_runtime.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace murv::desktop {

// Shared with the worker threads, so that a thread that outlives the runtime object (see stop)
// still finds its queue.
struct TaskRuntime::State {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<Task> queue;
  std::vector<std::jthread> threads;
  std::size_t idle = 0;
  std::size_t max_threads = 0;
  bool stopped = false;
  std::stop_source stop;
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

bool TaskRuntime::spawn(Task task) {
  State& state = *state_;
  std::lock_guard lock(state.mutex);
  if (state.stopped) {
    return false;
  }
  state.queue.push_back(std::move(task));
  if (state.idle < state.queue.size() && state.threads.size() < state.max_threads) {
    state.threads.emplace_back([shared = state_] {
      const std::stop_token stop = shared->stop.get_token();
      std::unique_lock worker_lock(shared->mutex);
      for (;;) {
        ++shared->idle;
        const bool has_work =
            shared->wake.wait(worker_lock, stop, [&] { return !shared->queue.empty(); });
        --shared->idle;
        if (!has_work) {
          return;
        }
        Task next = std::move(shared->queue.front());
        shared->queue.pop_front();
        worker_lock.unlock();
        next(stop);
        next = nullptr;  // its captures go before the lock is taken again
        worker_lock.lock();
      }
    });
  } else {
    state.wake.notify_one();
  }
  return true;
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
  for (std::jthread& thread : threads) {
    // A task that ends the runtime from its own thread cannot wait for itself; that thread
    // returns from its task into the stopped loop and ends on its own, holding the shared state.
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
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
