#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "desktop/reply.h"
#include "desktop/window.h"

namespace murv::desktop {

// One call of a command from a page, as the framework hands it to the invoke handler.
struct CommandRequest {
  std::string name;
  nlohmann::json payload;  // the call's argument object; an empty object when the page sent none
  Window window;           // the calling window
  Reply reply;

  [[nodiscard]] AppHandle app() const { return window.app(); }
};

// The one dispatcher of the application's commands, run on the main thread for every call that
// is not one of the framework's own operations. It matches the name and returns true once it has
// taken the request (moved out of `request`, reply included) to answer it, normally from a task on
// the runtime; false for a name it does not know, which the framework then rejects with
// "Command {name} not found".
using InvokeHandler = std::function<bool(CommandRequest& request)>;

// The rejection text of a command that is not known.
[[nodiscard]] std::string command_not_found(std::string_view name);
// The rejection text of a call whose argument `key` does not do: "invalid args `<key>` for command
// `<command>`: <reason>".
[[nodiscard]] std::string invalid_args(std::string_view key, std::string_view command,
                                       std::string_view reason);
// The reason of a call without its argument `key`: "command <command> missing required key <key>".
[[nodiscard]] std::string missing_key(std::string_view command, std::string_view key);

// Reads the flag argument `key` of a command: the payload must be an object holding `key` with a
// JSON boolean (other keys are ignored; nothing is converted). The failure is the whole
// invalid-argument text, to reject the call with as it stands.
[[nodiscard]] Result<bool> flag_argument(const CommandRequest& request, std::string_view key);
[[nodiscard]] Result<bool> flag_argument(std::string_view command, const nlohmann::json& payload,
                                         std::string_view key);

}  // namespace murv::desktop
