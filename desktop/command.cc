/*
 * Builds the command dispatcher's rejection texts from the framework's fragments and reads a
 * command's boolean argument, so that any failure to read it already carries the full
 * invalid-argument text.
 */
#include "desktop/command.h"

#include "base/json/record_reader.h"
#include "desktop/framework_texts.h"

namespace murv::desktop {
std::string invalid_args(std::string_view key, std::string_view command, std::string_view reason) {
  return std::string(INVALID_ARGS_TEXT) + std::string(key) + std::string(FOR_COMMAND_TEXT) +
         std::string(command) + "`: " + std::string(reason);
}

std::string missing_key(std::string_view command, std::string_view key) {
  return "command " + std::string(command) + std::string(MISSING_KEY_TEXT) + std::string(key);
}

std::string command_not_found(std::string_view name) {
  return std::string(COMMAND_TEXT) + std::string(name) + std::string(NOT_FOUND_TEXT);
}

Result<bool> flag_argument(const CommandRequest& request, std::string_view key) {
  return flag_argument(request.name, request.payload, key);
}

Result<bool> flag_argument(std::string_view command, const nlohmann::json& payload,
                           std::string_view key) {
  const nlohmann::json* value = nullptr;
  // A payload that is not an object is treated like one lacking the key, so both reject with the
  // missing-key reason wrapped in invalid_args.
  if (payload.is_object()) {
    if (const auto found = payload.find(std::string(key)); found != payload.end()) {
      value = &*found;
    }
  }
  if (value == nullptr) {
    return fail(invalid_args(key, command, missing_key(command, key)));
  }
  // Any error of flag_or becomes the reason inside the invalid-argument text.
  Result<bool> flag = json::flag_or(value, key, false);
  if (!flag) {
    return fail(invalid_args(key, command, flag.error()));
  }
  return *flag;
}

}  // namespace murv::desktop
