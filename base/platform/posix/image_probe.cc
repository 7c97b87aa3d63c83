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
#include "base/platform/text_encoding.h"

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

// Reads up to `limit` bytes of a file of a process ("<pid>/comm") into `out`; how many were read,
// 0 when it cannot be read (the process may have ended since the listing).
std::size_t read_below(int proc_dir, const std::string& path, char* out, std::size_t limit) {
  const int handle = ::openat(proc_dir, path.c_str(), O_RDONLY | O_CLOEXEC);
  if (handle < 0) {
    return 0;
  }
  std::size_t filled = 0;
  while (filled < limit) {
    const ssize_t got = ::read(handle, out + filled, limit - filled);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    filled += static_cast<std::size_t>(got);
  }
  ::close(handle);
  return filled;
}

// The program name of a process: the last component of its argv[0], after a "/" or a "\" (a
// Windows program run through Wine shows its Windows path there). Kernel threads and zombies have
// no command line and give an empty name.
std::string_view program_name(std::string_view command_line) {
  const std::string_view argv0 = command_line.substr(0, command_line.find('\0'));
  const std::size_t slash = argv0.find_last_of("/\\");
  return slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1);
}

// The scan costs one open and one short read for every process; only a process whose comm
// matches has its command line read.
bool runs_image(int proc_dir, const char* pid, std::string_view image_name, std::string& path) {
  path.assign(pid).append("/comm");
  char comm[COMM_LENGTH + 1];
  std::size_t length = read_below(proc_dir, path, comm, sizeof comm);
  if (length > 0 && comm[length - 1] == '\n') {
    --length;
  }
  if (!ascii_iequals(std::string_view(comm, length), image_name.substr(0, COMM_LENGTH))) {
    return false;
  }
  path.assign(pid).append("/cmdline");
  std::string command_line(COMMAND_LINE_LIMIT, '\0');
  command_line.resize(read_below(proc_dir, path, command_line.data(), command_line.size()));
  return ascii_iequals(program_name(command_line), image_name);
}

}  // namespace

bool is_image_running(std::string_view image_name) {
  const std::unique_ptr<DIR, DirCloser> proc(::opendir("/proc"));
  if (!proc) {
    return false;
  }
  const int proc_dir = ::dirfd(proc.get());
  std::string path;  // one buffer for every process's file names
  while (const dirent* entry = ::readdir(proc.get())) {
    if (is_process_id(entry->d_name) && runs_image(proc_dir, entry->d_name, image_name, path)) {
      return true;
    }
  }
  return false;
}

}  // namespace murv::platform
