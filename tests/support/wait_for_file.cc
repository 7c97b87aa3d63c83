#include "tests/support/wait_for_file.h"

#include <fstream>
#include <thread>

namespace murv::test {
namespace {

bool opens(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) && std::ifstream(path, std::ios::binary).is_open();
}

}  // namespace

bool wait_for_file(const std::filesystem::path& path, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!opens(path)) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace murv::test
