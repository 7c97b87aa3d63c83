#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text rules for what two Windows tools print. They are pure text functions, so that the platform
// layer of the Windows build can read the tools' output and every build can test the rules.
namespace murv {

// The Steam folder named by the output of `reg query HKCU\Software\Valve\Steam /v SteamPath`: the
// value of the first line "SteamPath  REG_SZ  <folder>" with a non-empty folder, every "/" turned
// into "\". Bytes that are not valid UTF-8 read as U+FFFD. Other value types give none.
[[nodiscard]] std::optional<std::string> steam_path_from_reg_output(std::string_view output);

// Whether the output of `tasklist /FI "IMAGENAME eq <image>" /NH /FO CSV` lists a process of the
// image: a line that, without its leading white space and with ASCII capitals made small, begins
// with the image name in double quotes (the first field of a CSV line). Bytes that are not valid
// UTF-8 count as U+FFFD.
[[nodiscard]] bool tasklist_lists_image(std::string_view output, std::string_view image_name);

}  // namespace murv
