#include "tests/support/named_pipe.h"

#include <csignal>
#include <future>

namespace murv::test {

bool ends_on_its_own(const std::function<void()>& work,
                     std::initializer_list<const NamedPipe*> pipes,
                     std::chrono::milliseconds patience) {
#ifdef SIGPIPE
  // A writer released this way writes into a pipe that nobody reads: that must fail the write,
  // not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::promise<void> finished;
  std::future<bool> in_time =
      std::async(std::launch::async, [&pipes, patience, done = finished.get_future()] {
        if (done.wait_for(patience) == std::future_status::ready) {
          return true;
        }
        while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
          for (const NamedPipe* pipe : pipes) {
            pipe->open_other_end();
          }
        }
        return false;
      });
  try {
    work();
  } catch (...) {
    finished.set_value();
    throw;
  }
  finished.set_value();
  return in_time.get();
}

}  // namespace murv::test
