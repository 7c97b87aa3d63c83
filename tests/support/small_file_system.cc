#include "tests/support/small_file_system.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <string_view>

namespace murv::test {
namespace {

std::string with_reason(std::string_view step) {
  return std::string(step) + ": " + std::strerror(errno);
}

void write_text(int handle, std::string_view text) {
  while (!text.empty()) {
    const ssize_t taken = ::write(handle, text.data(), text.size());
    if (taken < 0 && errno == EINTR) {
      continue;
    }
    if (taken <= 0) {
      return;
    }
    text.remove_prefix(static_cast<std::size_t>(taken));
  }
}

std::string read_text(int handle) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return text;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

bool write_proc_file(const char* path, const std::string& text) {
  const int handle = ::open(path, O_WRONLY | O_CLOEXEC);
  if (handle < 0) {
    return false;
  }
  const bool whole = ::write(handle, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(handle);
  return whole;
}

// Gives the calling process a mount namespace of its own: directly when it may, otherwise in a new
// user namespace in which its own user and group are the superuser's. Empty on success, else the
// refused step with the system's reason.
std::string enter_own_mount_namespace() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string uid_map = "0 " + std::to_string(::geteuid()) + " 1";
    const std::string gid_map = "0 " + std::to_string(::getegid()) + " 1";
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      return with_reason("a mount namespace, as the superuser or in a user namespace");
    }
    if (!write_proc_file("/proc/self/setgroups", "deny") ||
        !write_proc_file("/proc/self/uid_map", uid_map) ||
        !write_proc_file("/proc/self/gid_map", gid_map)) {
      return with_reason("mapping the user into the user namespace");
    }
  }
  // The new namespace starts with copies of the machine's mounts, which may pass new mounts on to
  // the machine's: from here on nothing mounted reaches outside.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return with_reason("keeping the namespace's mounts private");
  }
  return {};
}

// In the child: the report, marked "R", or the failed set-up step, marked "E".
std::string child_report(const std::filesystem::path& folder, std::uint64_t size,
                         const std::function<std::string()>& body) {
  if (std::string refused = enter_own_mount_namespace(); !refused.empty()) {
    return "E" + refused;
  }
  const std::string options = "size=" + std::to_string(size);
  if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    return "E" + with_reason("mounting a tmpfs at " + folder.string());
  }
  try {
    return "R" + body();
  } catch (const std::exception& error) {
    return "Ethe test's own step failed: " + std::string(error.what());
  }
}

}  // namespace

Result<std::string> on_small_file_system(const std::filesystem::path& folder, std::uint64_t size,
                                         const std::function<std::string()>& body) {
  std::filesystem::create_directories(folder);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) {
    return fail(with_reason("a pipe"));
  }
  const pid_t child = ::fork();
  if (child < 0) {
    const std::string refused = with_reason("a child process");
    ::close(ends[0]);
    ::close(ends[1]);
    return fail(refused);
  }
  if (child == 0) {
    ::close(ends[0]);
    write_text(ends[1], child_report(folder, size, body));
    ::_exit(0);
  }
  ::close(ends[1]);
  const std::string report = read_text(ends[0]);
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty()) {
    return fail("the child process ended without a report");
  }
  if (report.front() == 'E') {
    return fail("no small file system: " + report.substr(1));
  }
  return report.substr(1);
}

}  // namespace murv::test
