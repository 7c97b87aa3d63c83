#pragma once

#include <string_view>

namespace murv::platform {

// Whether a process of the program with the file name `image_name` (for example
// "WorldOfTanks.exe") runs, the name compared with ASCII case folded. The Windows build asks the
// `tasklist` tool; here the process table under /proc is read. Any failure reads as false.
[[nodiscard]] bool is_image_running(std::string_view image_name);

}  // namespace murv::platform
