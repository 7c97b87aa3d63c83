#include "tests/support/named_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// Opening a pipe for both reading and writing never blocks on Linux, and counts as the other end
// for whoever waits in open(); closing it again gives a reader the end of the data.
void NamedPipe::open_other_end() const {
  const int handle = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (handle >= 0) {
    ::close(handle);
  }
}

}  // namespace murv::test
