/*
 * Recognises and names the framework's own page operations. A command with a dot is split into
 * facility and operation, checked against the fixed OFFERED table, and turned back into
 * "<facility>.<operation>" for the refusal texts.
 */
#include "desktop/page_operation.h"

#include <algorithm>

#include "desktop/framework_texts.h"

namespace murv::desktop {
namespace {

// The operations this framework carries out; is_offered compares each entry using
// config::Operation's equality.
constexpr config::Operation OFFERED[] = {
    {"app", "name"},
    {"app", "version"},
    {"app", "identifier"},
    {"event", "listen"},
    {"event", "unlisten"},
    {"window", "title"},
    {"window", "is_visible"},
    {"window", "is_resizable"},
    {"window", "is_maximizable"},
    {"window", "is_minimizable"},
    {"window", "is_closable"},
    {"window", "inner_size"},
    {"window", "scale_factor"},
    {"opener", "open_url"},
};

}  // namespace

bool names_operation(std::string_view command) {
  return command.find(OPERATION_SEPARATOR) != std::string_view::npos;
}

std::optional<config::Operation> parse_operation(std::string_view command) {
  const std::size_t dot = command.find(OPERATION_SEPARATOR);
  // Requires exactly one dot with text on both sides: "window.title" gives {window, title}, while
  // "a.b.c" fails on the second find.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == command.size() ||
      command.find(OPERATION_SEPARATOR, dot + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return config::Operation{command.substr(0, dot), command.substr(dot + 1)};
}

std::string operation_name(const config::Operation& operation) {
  return std::string(operation.facility) + OPERATION_SEPARATOR + std::string(operation.name);
}

bool is_offered(const config::Operation& operation) {
  return std::ranges::find(OFFERED, operation) != std::end(OFFERED);
}

// The refusal text begins with the operation's dotted name.
std::string operation_not_allowed(const config::Operation& operation) {
  return operation_name(operation) + std::string(NOT_ALLOWED_TEXT);
}

std::string url_not_allowed(std::string_view url) {
  return std::string(URL_NOT_ALLOWED_TEXT) + std::string(url);
}

}  // namespace murv::desktop
