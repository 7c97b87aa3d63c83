#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace murv::json {

enum class RepeatedMembers {
  // The last of two members of one name wins, as generic JSON readers have it.
  LastWins,
  // The member's value becomes a discarded value, so that a record reader can refuse it while an
  // unknown member of that name is still skipped.
  Mark,
};

// Reads exactly one JSON value: white space (space, tab, line feed, carriage return) may surround
// it; anything else after it, a byte-order mark before it, or nesting deeper than 127 levels of
// arrays and objects is a failure. Numbers keep their kind: negative integers, fractions and
// integers beyond the unsigned 64-bit range stay apart from unsigned integers.
[[nodiscard]] Result<nlohmann::json> parse(std::string_view text,
                                           RepeatedMembers repeated = RepeatedMembers::LastWins);

}  // namespace murv::json
