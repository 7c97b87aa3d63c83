#include "base/platform/windows_tool_output.h"

#include "base/platform/text_encoding.h"
#include "base/platform/windows_path.h"

namespace murv {
namespace {

// The rest of `text` after `prefix`, or none when it does not begin with it.
std::optional<std::string_view> after_prefix(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) {
    return std::nullopt;
  }
  return text.substr(prefix.size());
}

// The value of one "SteamPath  REG_SZ  <folder>" line, or none.
std::optional<std::string> reg_sz_value(std::string_view line) {
  const std::optional<std::string_view> after_name = after_prefix(trim_unicode(line), "SteamPath");
  if (!after_name) {
    return std::nullopt;
  }
  const std::optional<std::string_view> after_type =
      after_prefix(trim_unicode(*after_name), "REG_SZ");
  if (!after_type) {
    return std::nullopt;
  }
  const std::string_view value = trim_unicode(*after_type);
  if (value.empty()) {
    return std::nullopt;
  }
  return with_backslashes(value);
}

}  // namespace

std::optional<std::string> steam_path_from_reg_output(std::string_view output) {
  const std::string text = utf8_lossy(output);
  std::optional<std::string> found;
  std::string_view rest = text;
  while (!found && !rest.empty()) {
    const std::size_t end = rest.find('\n');
    found = reg_sz_value(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return found;
}

bool tasklist_lists_image(std::string_view output, std::string_view image_name) {
  std::string quoted = "\"";
  quoted += ascii_lower(image_name);
  quoted.push_back('"');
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

}  // namespace murv
