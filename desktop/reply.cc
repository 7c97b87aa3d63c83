/*
 * Delivers a page call's single answer. resolve, resolve_json and reject all pass JSON text to
 * settle, which hands it to the sink once and then clears it. The destructor and move assignment
 * reject with DROPPED any reply still unanswered.
 */
#include "desktop/reply.h"

#include "base/json/json_text.h"

namespace murv::desktop {

Reply& Reply::operator=(Reply&& other) noexcept {
  if (this != &other) {
    if (sink_) {
      reject(DROPPED);
    }
    sink_ = std::move(other.sink_);
    other.sink_ = nullptr;
  }
  return *this;
}

Reply::~Reply() {
  if (sink_) {
    reject(DROPPED);
  }
}

void Reply::resolve(const nlohmann::json& value) {
  // With error_handler_t::replace, invalid UTF-8 in strings is replaced instead of throwing.
  settle(true, value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Reply::resolve_json(std::string json_text) {
  settle(true, std::move(json_text));
}

void Reply::reject(std::string_view message) {
  std::string text;
  json::append_string(text, message);
  settle(false, std::move(text));
}

void Reply::settle(bool resolved, std::string json_text) {
  if (!sink_) {
    return;
  }
  // The sink is taken out before it runs, so an answer given from within it finds the reply
  // settled and is ignored.
  Sink sink = std::move(sink_);
  sink_ = nullptr;
  sink(resolved, std::move(json_text));
}

}  // namespace murv::desktop
