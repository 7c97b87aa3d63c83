/*
 * Runs work queued from any thread on the main context. push appends under the mutex and, when no
 * idle source is pending, adds one that holds a shared_ptr to the queue. drain swaps out the whole
 * queue and clears source_ under the lock, then runs the batch unlocked, so work pushed meanwhile
 * schedules a new source. close blocks later pushes and removes a pending source.
 */
#include "desktop/gtk/main_queue.h"

namespace murv::desktop::gtk {

MainQueue::~MainQueue() = default;

bool MainQueue::push(MainWork work) {
  std::lock_guard lock(mutex_);
  if (closed_) {
    return false;
  }
  queue_.push_back(std::move(work));
  if (source_ == 0) {
    // One source drains everything queued so far; it holds the queue alive until it has run.
    auto* self = new std::shared_ptr<MainQueue>(shared_from_this());
    source_ = g_idle_add_full(G_PRIORITY_DEFAULT, drain, self, [](gpointer data) {
      delete static_cast<std::shared_ptr<MainQueue>*>(data);
    });
  }
  return true;
}

gboolean MainQueue::drain(gpointer data) {
  MainQueue& queue = **static_cast<std::shared_ptr<MainQueue>*>(data);
  std::deque<MainWork> batch;
  {
    std::lock_guard lock(queue.mutex_);
    batch.swap(queue.queue_);
    queue.source_ = 0;
  }
  while (!batch.empty()) {
    MainWork work = std::move(batch.front());
    batch.pop_front();
    work();
  }
  return G_SOURCE_REMOVE;
}

void MainQueue::close() {
  std::deque<MainWork> dropped;
  guint source = 0;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    source = source_;
    source_ = 0;
  }
  if (source != 0) {
    g_source_remove(source);
  }
  // Waiting work is destroyed outside the lock, since destroying its captures can wake other
  // threads.
  dropped.clear();
}

}  // namespace murv::desktop::gtk
