// Holds a lock file for the lock's tests, as another copy of the application would. It waits until
// it holds the lock of the file that MURV_LOCK_HOLDER_FILE names, says so by making the file that
// MURV_LOCK_HOLDER_READY names (written beside it and renamed, so that it appears whole), and then
// keeps the lock until it is killed.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "base/platform/file_lock.h"

int main() {
  const char* lock_file = std::getenv("MURV_LOCK_HOLDER_FILE");
  const char* ready = std::getenv("MURV_LOCK_HOLDER_READY");
  if (lock_file == nullptr || ready == nullptr) {
    return 2;
  }
  std::optional<murv::platform::FileLock> held;
  while (!held) {
    auto taken = murv::platform::FileLock::try_take(lock_file);
    if (!taken) {
      return 3;
    }
    held = std::move(*taken);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::filesystem::path partial(ready);
  partial += ".part";
  std::ofstream(partial) << "held\n";
  std::filesystem::rename(partial, ready);
  std::this_thread::sleep_for(std::chrono::minutes(10));
  return 0;
}
