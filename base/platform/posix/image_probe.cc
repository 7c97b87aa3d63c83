// The game-running probe on Linux: a scan of the process table under /proc.
//
// The kernel keeps each process's name in /proc/<pid>/comm: the first 15 bytes of its program
// file's name, or what the process set for itself. Wine's loader names each Windows process after
// its executable ("WorldOfTanks.ex"), and a program file of the image's name gets it from the
// kernel. comm is read without touching the process's memory, unlike cmdline, so only processes
// whose comm matches have their command line read; that one is checked as before (argv[0]'s last
// component, after "/" or "\"). A process renamed only in its arguments is no longer seen.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "base/platform/processes.h"
#include "base/text.h"

namespace murv::platform {
namespace {

// The kernel's bound on a process name, less its terminating NUL.
constexpr std::size_t COMM_LENGTH = 15;
// argv[0] of the client is its path, a few hundred bytes at most; more is never needed.
constexpr std::size_t COMMAND_LINE_LIMIT = 64 * 1024;

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool is_process_id(const char* name) {
  if (*name == '\0') {
    return false;
  }
  for (; *name != '\0'; ++name) {
    if (*name < '0' || *name > '9') {
      return false;
    }
  }
  return true;
}

// Reads up to `limit` bytes of a file below the process folder; empty when it cannot be read (the
// process may have ended since the listing).
std::string read_below(int process_dir, const char* name, std::size_t limit) {
  const int handle = ::openat(process_dir, name, O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    return {};
  }
  std::string bytes(limit, '\0');
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t got = ::read(handle, bytes.data() + filled, limit - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  ::close(handle);
  bytes.resize(filled);
  return bytes;
}

// The program name of a process: the last component of its argv[0], after a "/" or a "\" (a
// Windows program run through Wine shows its Windows path there). Kernel threads and zombies have
// no command line and give an empty name.
std::string_view program_name(std::string_view command_line) {
  const std::string_view argv0 = command_line.substr(0, command_line.find('\0'));
  const std::size_t slash = argv0.find_last_of("/\\");
  return slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
}

bool runs_image(int proc_dir, const char* pid, std::string_view image_name) {
  const int process_dir = ::openat(proc_dir, pid, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (process_dir < 0) {
    return false;
  }
  std::string comm = read_below(process_dir, "comm", COMM_LENGTH + 1);
  if (!comm.empty() && comm.back() == '\n') {
    comm.pop_back();
  }
  bool found = false;
  if (ascii_iequals(comm, image_name.substr(0, COMM_LENGTH))) {
    const std::string command_line = read_below(process_dir, "cmdline", COMMAND_LINE_LIMIT);
    found = ascii_iequals(program_name(command_line), image_name);
  }
  ::close(process_dir);
  return found;
}

}  // namespace

bool is_image_running(std::string_view image_name) {
  const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (!proc) {
    return false;
  }
  const int proc_dir = ::dirfd(proc.get());
  while (const dirent* entry = ::readdir(proc.get())) {
    if (is_process_id(entry->d_name) && runs_image(proc_dir, entry->d_name, image_name)) {
      return true;
    }
  }
  return false;
}

}  // namespace murv::platform
