#include "tests/support/wait_for_file.h"

#include <fstream>
#include <thread>

namespace murv::test {

bool wait_for_file(const std::filesystem::path& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // A file just renamed into place can still be held for a moment by the call that renamed it
  // (Windows renames through an open handle), so the wait lasts until the file opens for reading.
  while (!std::ifstream(path, std::ios::binary).is_open()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace murv::test
