#include "tests/support/named_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <stdexcept>
#include <system_error>

namespace murv::test {

NamedPipe::NamedPipe(std::filesystem::path path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) {
    throw std::system_error(errno, std::system_category(), "mkfifo " + path_.string());
  }
}

NamedPipe::~NamedPipe() {
  ::unlink(path_.c_str());
}

namespace {

// Opening a pipe for both reading and writing never blocks on Linux, and counts as the other end
// for whoever waits in open(); closing it again gives a reader the end of the data.
void open_other_end(const NamedPipe& pipe) {
  const int handle = ::open(pipe.path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (handle >= 0) {
    ::close(handle);
  }
}

}  // namespace

bool ends_on_its_own(const std::function<void()>& work,
                     std::initializer_list<const NamedPipe*> pipes,
                     std::chrono::milliseconds patience) {
  // A writer released this way writes into a pipe that nobody reads: that must fail the write,
  // not end the test program.
  std::signal(SIGPIPE, SIG_IGN);
  std::future<void> done = std::async(std::launch::async, work);
  if (done.wait_for(patience) == std::future_status::ready) {
    done.get();
    return true;
  }
  while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
    for (const NamedPipe* pipe : pipes) {
      open_other_end(*pipe);
    }
  }
  done.get();
  return false;
}

}  // namespace murv::test
