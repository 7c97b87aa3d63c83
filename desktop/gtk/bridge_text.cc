#include "desktop/gtk/bridge_text.h"

#include <algorithm>

#include "base/json/json_text.h"

namespace murv::desktop::gtk {

bool is_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

// The JSON writer writes each ill-formed UTF-8 sequence as U+FFFD, so no message is one that the
// web view would refuse without a word, leaving a call unsettled for ever.
std::string settle_message(std::string_view document, std::uint64_t call, bool resolved,
                           std::string_view json) {
  std::string message = R"(["settle",)";
  json::append_string(message, document);
  message += ",";
  json::append_unsigned(message, call);
  message += resolved ? ",true," : ",false,";
  json::append_string(message, json);
  message += "]";
  return message;
}

std::string emit_message(std::string_view event, std::string_view json) {
  std::string message = R"(["emit",)";
  json::append_string(message, event);
  message += ",";
  json::append_string(message, json);
  message += "]";
  return message;
}

}  // namespace murv::desktop::gtk
