#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "desktop/framework_texts.h"

namespace murv::desktop {

// Carries exactly one answer back to a page's call: a JSON value that resolves the call's promise
// or one that rejects it. Only the first answer counts; a reply dropped without an answer rejects
// the call, so that no promise stays pending. Any thread may answer.
class Reply {
 public:
  // Receives the answer: whether it resolves, and the answer as one JSON value's text.
  using Sink = std::move_only_function<void(bool resolved, std::string json_text)>;

  Reply() = default;
  explicit Reply(Sink sink) : sink_(std::move(sink)) {}
  Reply(Reply&& other) noexcept : sink_(std::move(other.sink_)) { other.sink_ = nullptr; }
  Reply& operator=(Reply&& other) noexcept;
  ~Reply();

  void resolve(const nlohmann::json& value);
  // Resolves with JSON text written elsewhere (the status record's writer, for one). The page
  // parses it; a text that is not one JSON value rejects the call there.
  void resolve_json(std::string json_text);
  // Rejects with a message text, which the page receives as a string.
  void reject(std::string_view message);

  // True once an answer has been given (or when the reply was never bound to a call).
  [[nodiscard]] bool settled() const { return !sink_; }

  // The text a call is rejected with when its reply is dropped unanswered.
  static constexpr std::string_view DROPPED = COMMAND_DROPPED_TEXT;

 private:
  void settle(bool resolved, std::string json_text);

  Sink sink_;
};

}  // namespace murv::desktop
