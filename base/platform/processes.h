#pragma once

// Other programs: running a tool with its output captured, starting a program detached, and
// whether a program of a given name runs.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace murv::platform {

// What a finished tool printed. The exit code is -1 when the tool was ended by a signal.
struct CapturedRun {
  std::string out;
  std::string err;
  int exit_code = -1;
};

// Runs a tool with empty standard input and its standard output and error captured, and waits for
// it to end. A program name without a "/" is looked up on PATH. None when the tool cannot be
// started (not found, not executable, no resources).
[[nodiscard]] std::optional<CapturedRun> run_captured(const std::string& program,
                                                      std::span<const std::string> arguments);

// Starts a program as a process of its own that nobody waits for: it inherits the environment,
// the working folder and the standard streams, and is not a child of this process. The program is
// taken by its path, never looked up on PATH. The failure text is the I/O error's description,
// also when the program was found but could not be executed.
[[nodiscard]] Result<void> start_detached(const std::filesystem::path& program,
                                          std::span<const std::string> arguments);

// Whether a process of the program with the file name `image_name` (for example
// "WorldOfTanks.exe") runs, the name compared with ASCII case folded. The Windows build asks the
// `tasklist` tool; here the process table under /proc is read. Any failure reads as false.
[[nodiscard]] bool is_image_running(std::string_view image_name);

}  // namespace murv::platform
