#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/command.h"
#include "desktop/task_runtime.h"

namespace murv::test {

// How the tests' command handler answers one call: it resolves with a value, rejects with a
// text, or holds the call until the test releases it; an answer may come after a delay.
struct ScriptedAnswer {
  enum class Kind { RESOLVE, REJECT, HOLD };
  Kind kind = Kind::RESOLVE;
  nlohmann::json value;
  std::string text;
  std::chrono::milliseconds delay{0};
};

inline ScriptedAnswer resolve_with(nlohmann::json value, std::chrono::milliseconds delay = {}) {
  return {ScriptedAnswer::Kind::RESOLVE, std::move(value), {}, delay};
}
inline ScriptedAnswer reject_with(std::string text, std::chrono::milliseconds delay = {}) {
  return {ScriptedAnswer::Kind::REJECT, nullptr, std::move(text), delay};
}
inline ScriptedAnswer hold() {
  return {ScriptedAnswer::Kind::HOLD, nullptr, {}, {}};
}

// One call that reached the handler.
struct ScriptedCall {
  std::string name;
  nlohmann::json payload;
};

// The tests' command handler: each scripted command answers its calls from its list of answers
// in turn, the last one again for every later call; a command without a script is unknown to
// the application. Every call is recorded. Scripts may change while the application runs.
class ScriptedCommands {
 public:
  void script(const std::string& name, std::vector<ScriptedAnswer> answers) {
    std::lock_guard lock(mutex_);
    scripts_[name] = std::deque<ScriptedAnswer>(answers.begin(), answers.end());
  }

  // The invoke handler (see Builder::invoke_handler), on the main thread.
  bool dispatch(desktop::CommandRequest& request) {
    ScriptedAnswer answer;
    {
      std::lock_guard lock(mutex_);
      const auto found = scripts_.find(request.name);
      if (found == scripts_.end() || found->second.empty()) {
        return false;
      }
      calls_.push_back({request.name, request.payload});
      answer = found->second.front();
      if (found->second.size() > 1) {
        found->second.pop_front();
      }
      if (answer.kind == ScriptedAnswer::Kind::HOLD) {
        held_.emplace_back(request.name, std::move(request.reply));
        return true;
      }
    }
    desktop::AppHandle app = request.app();
    return app
        .spawn([answer = std::move(answer),
                reply = std::move(request.reply)](std::stop_token stop) mutable {
          if (desktop::sleep_for(stop, answer.delay)) {
            settle(reply, answer);
          }
        })
        .has_value();
  }

  // Answers the oldest held call of `name`; false when none is held.
  bool release(std::string_view name, const ScriptedAnswer& answer) {
    desktop::Reply reply;
    {
      std::lock_guard lock(mutex_);
      auto found = held_.begin();
      while (found != held_.end() && found->first != name) {
        ++found;
      }
      if (found == held_.end()) {
        return false;
      }
      reply = std::move(found->second);
      held_.erase(found);
    }
    settle(reply, answer);
    return true;
  }

  [[nodiscard]] std::vector<ScriptedCall> calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }

  [[nodiscard]] std::size_t count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const ScriptedCall& call : calls_) {
      n += call.name == name;
    }
    return n;
  }

  [[nodiscard]] std::size_t held() const {
    std::lock_guard lock(mutex_);
    return held_.size();
  }

 private:
  static void settle(desktop::Reply& reply, const ScriptedAnswer& answer) {
    if (answer.kind == ScriptedAnswer::Kind::REJECT) {
      reply.reject(answer.text);
    } else {
      reply.resolve(answer.value);
    }
  }

  mutable std::mutex mutex_;
  std::map<std::string, std::deque<ScriptedAnswer>, std::less<>> scripts_;
  std::vector<ScriptedCall> calls_;
  std::vector<std::pair<std::string, desktop::Reply>> held_;
};

}  // namespace murv::test
