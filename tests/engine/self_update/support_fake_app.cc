// Plays the application right after a self-update in the swap tests. Started by the swap, it
// waits for the test's go-ahead, runs the start-up clean-up as the application does, and then
// writes how it was started: its working folder on the first line and one argument per line
// after it. The record's path comes from the environment, which the swap must pass on; it is
// read as Unicode through the platform layer, since Windows' narrow getenv spells whatever its
// code page lacks, such as Cyrillic letters, as "?".
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "base/platform/files.h"
#include "base/platform/system.h"
#include "engine/self_update/executable_swap.h"

int main(int argc, char** argv) {
  const std::optional<std::string> record = murv::platform::env_text("MURV_FAKE_APP_RECORD");
  if (!record) {
    return 2;
  }
  const std::filesystem::path record_path = murv::platform::path_from_text(*record);
  std::filesystem::path go = record_path;
  go += ".go";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(go) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  murv::AppUpdater().cleanup_update_leftovers();

  std::filesystem::path partial = record_path;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << std::filesystem::current_path().string() << '\n';
    for (int i = 1; i < argc; ++i) {
      out << argv[i] << '\n';
    }
  }
  std::filesystem::rename(partial, record_path);
  return 0;
}
