#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib names its result type with a macro; the application's own Status and request stages use
// the word too.
#undef Status
#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/file_text.h"
#include "base/result.h"

extern "C" char** environ;

// The real executable as a user starts it, watched from the outside: its exit code, its standard
// error stream, and its window as the X server shows it.
namespace murv::test {

// One run of the executable, started with the test's environment. Whatever the test does, the
// process is killed and reaped when the object goes, so that no test leaves one behind.
class AppProcess {
 public:
  AppProcess(const std::filesystem::path& program, std::vector<std::string> arguments,
             const std::filesystem::path& stderr_file) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    started_ = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~AppProcess() {
    if (started_ && !exit_code_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;

  [[nodiscard]] bool started() const { return started_; }
  [[nodiscard]] pid_t pid() const { return pid_; }

  // The exit code once the process has ended by itself within `bound`; none while it runs (or
  // when a signal ended it).
  std::optional<int> wait_for_exit(std::chrono::seconds bound) {
    const auto give_up = std::chrono::steady_clock::now() + bound;
    while (started_ && !exit_code_ && !ended_by_signal_) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        if (WIFEXITED(status)) {
          exit_code_ = WEXITSTATUS(status);
        } else {
          ended_by_signal_ = true;
        }
        break;
      }
      if (std::chrono::steady_clock::now() >= give_up) {
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return exit_code_;
  }

  // Whether the process still runs.
  bool running() { return !wait_for_exit(std::chrono::seconds(0)) && !ended_by_signal_; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
  bool ended_by_signal_ = false;
  std::optional<int> exit_code_;
};

// The top-level windows of one process on the test's X server, found by the _NET_WM_PID that GTK
// sets on each.
class XWindows {
 public:
  // The windows of a running process come and go while they are looked at: an X error for a
  // window that has just gone is no failure, and Xlib's own handler would end the test.
  XWindows() : display_(XOpenDisplay(nullptr)) {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~XWindows() {
    if (display_ != nullptr) {
      XCloseDisplay(display_);
    }
  }
  XWindows(const XWindows&) = delete;
  XWindows& operator=(const XWindows&) = delete;

  [[nodiscard]] bool open() const { return display_ != nullptr; }

  [[nodiscard]] std::vector<Window> of_process(pid_t pid) const {
    std::vector<Window> found;
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root_return, &parent, &children,
                   &count) == 0) {
      return found;
    }
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    for (unsigned int i = 0; i < count; ++i) {
      if (window_pid(children[i], pid_atom) == pid) {
        found.push_back(children[i]);
      }
    }
    if (children != nullptr) {
      XFree(children);
    }
    return found;
  }

  // Whether any window of the process is shown on the screen.
  [[nodiscard]] bool any_viewable(pid_t pid) const {
    for (const Window window : of_process(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        return true;
      }
    }
    return false;
  }

  // Where the process's shown window lies on the screen; none when it shows no window. The test's
  // server has no window manager, so a top-level window's place is its place on the root.
  [[nodiscard]] std::optional<XRectangle> shown_bounds(pid_t pid) const {
    for (const Window window : of_process(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, window, &attributes) != 0 &&
          attributes.map_state == IsViewable) {
        return XRectangle{static_cast<short>(attributes.x), static_cast<short>(attributes.y),
                          static_cast<unsigned short>(attributes.width),
                          static_cast<unsigned short>(attributes.height)};
      }
    }
    return std::nullopt;
  }

  // From now on, remembers every top-level window that the X server maps (shows).
  void watch_maps() {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XFlush(display_);
  }

  // Whether a window of the process has been mapped since watch_maps(), at any moment.
  [[nodiscard]] bool was_mapped(pid_t pid) {
    XSync(display_, False);
    const Atom pid_atom = XInternAtom(display_, "_NET_WM_PID", False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify && window_pid(event.xmap.window, pid_atom) == pid) {
        mapped_pids_.push_back(pid);
      }
    }
    return std::ranges::find(mapped_pids_, pid) != mapped_pids_.end();
  }

  // Saves what the process's shown window holds, as the X server has it, as a PNG file; false
  // when the process shows no window.
  [[nodiscard]] bool save_window_image(pid_t pid, const std::filesystem::path& file) const {
    for (const Window window : of_process(pid)) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, window, &attributes) == 0 ||
          attributes.map_state != IsViewable) {
        continue;
      }
      XImage* image = XGetImage(display_, window, 0, 0, attributes.width, attributes.height,
                                AllPlanes, ZPixmap);
      if (image == nullptr) {
        return false;
      }
      cairo_surface_t* surface =
          cairo_image_surface_create(CAIRO_FORMAT_RGB24, attributes.width, attributes.height);
      unsigned char* pixels = cairo_image_surface_get_data(surface);
      const int stride = cairo_image_surface_get_stride(surface);
      for (int y = 0; y < attributes.height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(pixels + y * stride);
        for (int x = 0; x < attributes.width; ++x) {
          // The virtual server's 24-bit visual holds 0xRRGGBB, as cairo's RGB24 does.
          row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xffffffU;
        }
      }
      cairo_surface_mark_dirty(surface);
      XDestroyImage(image);
      const bool written =
          cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
      cairo_surface_destroy(surface);
      return written;
    }
    return false;
  }

  // Asks every shown window of the process to close, as a window manager's close button does:
  // the WM_DELETE_WINDOW message of the ICCCM.
  [[nodiscard]] bool request_close(pid_t pid) const {
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    bool sent = false;
    for (const Window window : of_process(pid)) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = protocols;
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(delete_window);
      event.xclient.data.l[1] = CurrentTime;
      sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0 || sent;
    }
    XFlush(display_);
    return sent;
  }

 private:
  [[nodiscard]] long window_pid(Window window, Atom pid_atom) const {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display_, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data != nullptr) {
      if (format == 32 && items == 1) {
        pid = *reinterpret_cast<long*>(data);
      }
      XFree(data);
    }
    return pid;
  }

  Display* display_;
  std::vector<long> mapped_pids_;
};

}  // namespace murv::test
