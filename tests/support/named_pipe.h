#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

namespace murv::test {

// A named pipe (FIFO) made at a path for the life of the object. Whoever opens it for reading or
// writing without asking not to block waits there for the other end, which no one ever opens.
// Windows keeps its named pipes in a namespace of their own: there the pipe is made under
// \\.\pipe\ with a name drawn from the path, and path() gives that name.
class NamedPipe {
 public:
  explicit NamedPipe(std::filesystem::path path);
  ~NamedPipe();
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Opens the pipe from the other end and closes it again, which releases whoever waits in it.
  void open_other_end() const;

 private:
  std::filesystem::path path_;
  void* server_ = nullptr;  // the pipe's own end on Windows
};

// Runs `work` on the calling thread and gives whether it ended on its own within `patience`.
// When it has not, a thread of its own opens every pipe of `pipes` from the other end until the
// work ends, so that a test that found the fault still finishes. (The work runs where the test
// does, so that what it names after its thread, such as a writer's own temporary file, is what
// the test made.)
bool ends_on_its_own(const std::function<void()>& work,
                     std::initializer_list<const NamedPipe*> pipes,
                     std::chrono::milliseconds patience = std::chrono::seconds(10));

}  // namespace murv::test
