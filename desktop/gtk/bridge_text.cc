#include "desktop/gtk/bridge_text.h"

#include <algorithm>

#include "base/json/json_text.h"
#include "base/text.h"

namespace murv::desktop::gtk {
namespace {

// The web view refuses text that is not valid UTF-8 without a word, which would leave a call
// unsettled for ever: whatever bytes a reply carries, each ill-formed sequence goes in as U+FFFD.
void append_text(std::string& out, std::string_view text) {
  json::append_string(out, utf8_lossy(text));
}

}  // namespace

bool is_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

std::string settle_message(std::string_view document, std::uint64_t call, bool resolved,
                           std::string_view json) {
  std::string message = R"(["settle",)";
  append_text(message, document);
  message += ",";
  json::append_unsigned(message, call);
  message += resolved ? ",true," : ",false,";
  append_text(message, json);
  message += "]";
  return message;
}

std::string emit_message(std::string_view event, std::string_view json) {
  std::string message = R"(["emit",)";
  append_text(message, event);
  message += ",";
  append_text(message, json);
  message += "]";
  return message;
}

}  // namespace murv::desktop::gtk
