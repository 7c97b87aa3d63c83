#include "shell/command_table.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "shell/folder_command.h"
#include "shell/page_commands.h"
#include "shell/setting_commands.h"
#include "shell/update_commands.h"

namespace murv::shell {
namespace {

constexpr std::array COMMANDS{
    CommandEntry{"get_status", get_status},
    CommandEntry{"install_update", install_update},
    CommandEntry{"install_app_update", install_app_update},
    CommandEntry{"pick_game_folder", pick_game_folder},
    CommandEntry{"set_autostart", set_autostart},
    CommandEntry{"set_start_in_tray", set_start_in_tray},
    CommandEntry{"set_auto_update", set_auto_update},
    CommandEntry{"set_sound_enabled", set_sound_enabled},
    CommandEntry{"set_stream_alerts", set_stream_alerts},
    CommandEntry{"open_bind", open_bind},
    CommandEntry{"open_cabinet", open_cabinet},
};

}  // namespace

std::span<const CommandEntry> command_table() {
  return COMMANDS;
}

const CommandEntry* find_command(std::string_view name) {
  const auto found = std::ranges::find(COMMANDS, name, &CommandEntry::name);
  return found == COMMANDS.end() ? nullptr : &*found;
}

bool invoke_handler(desktop::CommandRequest& request) {
  const CommandEntry* command = find_command(request.name);
  if (command == nullptr) {
    return false;
  }
  // Nothing waits for the task or limits how many run; a task the runtime drops at the
  // application's end drops its reply, which answers the call for it. A task that cannot start
  // leaves the call here, to be rejected with the reason.
  const desktop::AppHandle app = request.app();
  auto call = std::make_shared<desktop::CommandRequest>(std::move(request));
  const Result<void> started = app.spawn([body = command->body, call](std::stop_token stop) {
    answer(call->reply, body(*call, stop));
  });
  if (!started) {
    call->reply.reject(started.error());
  }
  return true;
}

void answer(desktop::Reply& reply, CommandOutcome outcome) {
  if (!outcome) {
    reply.reject(outcome.error());
    return;
  }
  if (!*outcome) {
    reply.resolve(nullptr);
    return;
  }
  Result<std::string> json = status_to_json(std::move(**outcome));
  if (!json) {
    reply.reject(json.error());
    return;
  }
  reply.resolve_json(std::move(*json));
}

}  // namespace murv::shell
