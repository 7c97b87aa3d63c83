#include "engine/game/game_probe.h"

#include <string>

#include "base/platform/processes.h"
#include "base/text.h"

namespace murv {

bool tasklist_lists_image(std::string_view output, std::string_view image_name) {
  const std::string quoted = "\"" + ascii_lower(image_name) + "\"";
  const std::string text = utf8_lossy(output);
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Trimming the end as well changes nothing: a line that begins with the quoted name is long
    // enough whatever follows it.
    if (ascii_lower(trim_unicode(line)).starts_with(quoted)) {
      return true;
    }
  }
  return false;
}

bool is_game_running() {
  return platform::is_image_running(GAME_EXE_NAME);
}

}  // namespace murv
