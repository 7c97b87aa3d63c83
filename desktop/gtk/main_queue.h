#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include <glib.h>

#include "desktop/app_handle.h"

namespace murv::desktop::gtk {

// Work queued for the main thread from any thread, run in order on the default main context.
// Once closed, nothing more is queued and what was waiting is dropped unrun (its captures are
// destroyed, which wakes any thread that waits on it).
class MainQueue : public std::enable_shared_from_this<MainQueue> {
 public:
  static std::shared_ptr<MainQueue> create() { return std::shared_ptr<MainQueue>(new MainQueue()); }
  ~MainQueue();

  bool push(MainWork work);
  // Main thread only.
  void close();

 private:
  MainQueue() = default;
  static gboolean drain(gpointer data);

  std::mutex mutex_;
  std::deque<MainWork> queue_;
  guint source_ = 0;
  bool closed_ = false;
};

}  // namespace murv::desktop::gtk
