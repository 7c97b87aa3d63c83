#pragma once

#include <optional>
#include <span>
#include <stop_token>
#include <string_view>

#include "base/result.h"
#include "desktop/command.h"
#include "engine/status/status_record.h"

// The eleven commands of the window page and the dispatcher that starts them.
namespace murv::shell {

// The one argument of the five setting commands.
inline constexpr std::string_view ENABLED_ARGUMENT = "enabled";

// What a command's body ends with: the Status to answer with, none to answer JSON null, or the
// text that rejects the call.
using CommandOutcome = Result<std::optional<Status>>;

// A command's body. It runs on a worker of the application's runtime and may block there; the
// task's stop token, requested when the application ends, goes to every site request it makes.
using CommandBody = CommandOutcome (*)(const desktop::CommandRequest& request,
                                       std::stop_token stop);

struct CommandEntry {
  std::string_view name;
  CommandBody body;
};

// Every command, by its exact name.
[[nodiscard]] std::span<const CommandEntry> command_table();

// The command of exactly this name (byte for byte: no trimming, no letter case folded), or none.
[[nodiscard]] const CommandEntry* find_command(std::string_view name);

// The application's dispatcher, on the main thread: for a known name it moves the request into a
// new task of the runtime that runs the body and answers once, and gives true; for any other
// name it gives false and the framework rejects the call.
bool invoke_handler(desktop::CommandRequest& request);

// Answers the call with the outcome: the Status's compact JSON text (or the JSON writer's
// failure), JSON null, or the failure text as a JSON string.
void answer(desktop::Reply& reply, CommandOutcome outcome);

}  // namespace murv::shell
