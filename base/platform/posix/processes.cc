#include "base/platform/processes.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/platform/files.h"
#include "base/platform/text_encoding.h"

extern char** environ;

namespace murv::platform {
namespace {

// A file descriptor that is closed when the object goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  UniqueFd read;
  UniqueFd write;
};

// Both ends are close-on-exec, so that a process started by another thread at the same moment
// does not inherit them.
std::optional<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    return std::nullopt;
  }
  return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

// The argument vector of execve: the program, the arguments, a null pointer. The strings must
// outlive the vector.
std::vector<char*> argument_vector(const std::string& program,
                                   std::span<const std::string> arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  return argv;
}

// Reads both pipes to their ends at the same time, so that a tool that fills one of them while
// the other is being read cannot stall.
void drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open_count = 2;
  char buffer[8192];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      return;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) {
        continue;
      }
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
}

// Waits for a child; its exit code, or -1 when it was ended by a signal or cannot be waited for.
int wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      return -1;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reports errno through the pipe and ends the forked child; only async-signal-safe calls.
[[noreturn]] void report_and_exit(int fd) {
  const int code = errno;
  ssize_t ignored = ::write(fd, &code, sizeof code);
  (void)ignored;
  ::_exit(127);
}

// Runs in the grandchild: it starts from a clean signal state and passes on none of this
// process's descriptors besides the standard streams. Only async-signal-safe calls.
[[noreturn]] void exec_grandchild(const char* path, char* const* argv, int error_fd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction current {};
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      sigaction(signal, &fallback, nullptr);
    }
  }
  // The error pipe is close-on-exec already, so it stays usable until the exec succeeds.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  ::execve(path, argv, environ);
  report_and_exit(error_fd);
}

}  // namespace

std::optional<CapturedRun> run_captured(const std::string& program,
                                        std::span<const std::string> arguments) {
  std::optional<Pipe> out = make_pipe();
  std::optional<Pipe> err = make_pipe();
  if (!out || !err) {
    return std::nullopt;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out->write.get(), 1);
  posix_spawn_file_actions_adddup2(&actions, err->write.get(), 2);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<char*> argv = argument_vector(program, arguments);
  pid_t pid = 0;
  const int started =
      ::posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  out->write.reset();
  err->write.reset();
  if (started != 0) {
    return std::nullopt;
  }
  CapturedRun run;
  drain(out->read.get(), err->read.get(), run.out, run.err);
  run.exit_code = wait_for(pid);
  return run;
}

Result<void> start_detached(const std::filesystem::path& program,
                            std::span<const std::string> arguments) {
  std::optional<Pipe> errors = make_pipe();
  if (!errors) {
    return fail(describe_io_error(std::error_code(errno, std::system_category())));
  }
  const std::string path = program.string();
  std::vector<char*> argv = argument_vector(path, arguments);

  // A double fork: the intermediate child starts a session of its own, forks the program and ends
  // at once, so that the program is handed to init and never waits to be reaped by this process.
  const pid_t child = ::fork();
  if (child < 0) {
    return fail(describe_io_error(std::error_code(errno, std::system_category())));
  }
  if (child == 0) {
    errors->read.reset();
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      report_and_exit(errors->write.get());
    }
    if (grandchild > 0) {
      ::_exit(0);
    }
    exec_grandchild(path.c_str(), argv.data(), errors->write.get());
  }
  errors->write.reset();

  // The pipe reaches its end without data once the exec has closed the grandchild's copy; a
  // failed fork or exec writes its errno first.
  int code = 0;
  ssize_t got = 0;
  do {
    got = ::read(errors->read.get(), &code, sizeof code);
  } while (got < 0 && errno == EINTR);
  wait_for(child);
  if (got == static_cast<ssize_t>(sizeof code)) {
    return fail(describe_io_error(std::error_code(code, std::system_category())));
  }
  if (got < 0) {
    return fail(describe_io_error(std::error_code(errno, std::system_category())));
  }
  return {};
}

}  // namespace murv::platform
