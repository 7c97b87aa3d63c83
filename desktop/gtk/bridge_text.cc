#include "desktop/gtk/bridge_text.h"

#include <algorithm>

#include "base/json/json_text.h"
#include "base/text.h"

namespace murv::desktop::gtk {
namespace {

// A JSON string literal is a JavaScript string literal too; the two line separators that older
// engines refused inside one are escaped as well. The web view drops a script that is not valid
// UTF-8 without a word, which would leave a call unsettled for ever: whatever bytes a reply
// carries, each ill-formed sequence goes in as U+FFFD.
void append_js_string(std::string& out, std::string_view text) {
  std::string quoted;
  json::append_string(quoted, utf8_lossy(text));
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted.compare(i, 3, "\xE2\x80\xA8") == 0 || quoted.compare(i, 3, "\xE2\x80\xA9") == 0) {
      out += quoted[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
    } else {
      out += quoted[i];
    }
  }
}

}  // namespace

bool is_event_name(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '/' || c == ':' || c == '_';
  });
}

std::string settle_script(std::string_view document, std::uint64_t call, bool resolved,
                          std::string_view json) {
  std::string script = "window.__murvBridge&&window.__murvBridge.settle(";
  append_js_string(script, document);
  script += ",";
  json::append_unsigned(script, call);
  script += resolved ? ",true," : ",false,";
  append_js_string(script, json);
  script += ");";
  return script;
}

std::string emit_script(std::string_view event, std::string_view json) {
  std::string script = "window.__murvBridge&&window.__murvBridge.emit(";
  append_js_string(script, event);
  script += ",";
  append_js_string(script, json);
  script += ");";
  return script;
}

}  // namespace murv::desktop::gtk
