#include "desktop/page_operation.h"

#include <algorithm>

#include "desktop/framework_texts.h"

namespace murv::desktop {
namespace {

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

std::optional<config::Operation> parse_operation(std::string_view command) {
  if (!command.starts_with(OPERATION_PREFIX)) {
    return std::nullopt;
  }
  const std::string_view rest = command.substr(OPERATION_PREFIX.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size() ||
      rest.find('|', bar + 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return config::Operation{rest.substr(0, bar), rest.substr(bar + 1)};
}

std::span<const config::Operation> offered_operations() {
  return OFFERED;
}

bool is_offered(const config::Operation& operation) {
  return std::ranges::find(OFFERED, operation) != std::end(OFFERED);
}

std::string operation_not_allowed(const config::Operation& operation) {
  return std::string(operation.facility) + "." + std::string(operation.name) +
         std::string(NOT_ALLOWED_TEXT);
}

std::string url_not_allowed(std::string_view url) {
  return std::string(URL_NOT_ALLOWED_TEXT) + std::string(url);
}

}  // namespace murv::desktop
