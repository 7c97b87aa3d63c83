#include "base/platform/process_list.h"

#include <filesystem>
#include <optional>
#include <string>

#include "base/file_text.h"
#include "base/text.h"

namespace murv::platform {
namespace {

bool is_process_id(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The program name of a process: the last component of its argv[0], after a "/" or a "\" (a
// Windows program run through Wine shows its Windows path there). Kernel threads and zombies have
// no command line and give an empty name.
std::string program_name(const std::string& command_line) {
  const std::string argv0 = command_line.substr(0, command_line.find('\0'));
  const std::size_t slash = argv0.find_last_of("/\\");
  return slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
}

}  // namespace

bool is_image_running(std::string_view image_name) {
  std::error_code error;
  std::filesystem::directory_iterator entries("/proc", error);
  if (error) {
    return false;
  }
  for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    if (error) {
      return false;
    }
    if (!is_process_id(entries->path().filename().string())) {
      continue;
    }
    // A process that ends between the listing and the read simply gives no command line.
    const std::optional<std::string> command_line = read_file_bytes(entries->path() / "cmdline");
    if (command_line && ascii_iequals(program_name(*command_line), image_name)) {
      return true;
    }
  }
  return false;
}

}  // namespace murv::platform
