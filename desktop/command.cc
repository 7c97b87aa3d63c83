#include "desktop/command.h"

#include "base/json/record_reader.h"

namespace murv::desktop {
namespace {

std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason);
}

}  // namespace

std::string command_not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

Result<bool> flag_argument(const CommandRequest& request, std::string_view key) {
  return flag_argument(request.name, request.payload, key);
}

Result<bool> flag_argument(std::string_view command, const nlohmann::json& payload,
                           std::string_view key) {
  const nlohmann::json* value = nullptr;
  if (payload.is_object()) {
    if (const auto found = payload.find(std::string(key)); found != payload.end()) {
      value = &*found;
    }
  }
  if (value == nullptr) {
    return fail(invalid_args(
        key, command,
        "command " + std::string(command) + " missing required key " + std::string(key)));
  }
  Result<bool> flag = json::flag_or(value, key, false);
  if (!flag) {
    return fail(invalid_args(key, command, flag.error()));
  }
  return *flag;
}

}  // namespace murv::desktop
