#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

// Reads typed records out of parsed JSON by the strict rules that the settings file and every
// site reply share:
//  - a record is an object (members in any order, members of other names skipped whatever their
//    value) or an array that lists the fields in declaration order;
//  - a member of the record that occurs twice is refused (parse with RepeatedMembers::Mark);
//  - unsigned numbers must be integers without fraction or exponent inside the field's range;
//  - flags must be true or false; texts must be strings.
// Failures carry the reader's own description; callers decide what reaches the user.
namespace murv::json {

enum class ArrayForm {
  ExactLength,  // an array must list every field
  MayStopEarly  // an array may leave out trailing fields, which then take their defaults
};

struct RecordShape {
  std::string_view expecting;  // the record's description, such as "struct Latest"
  std::span<const std::string_view> fields;
  ArrayForm array_form;
};

// The record's fields in declaration order: each the member's value, or nullptr when it is missing.
class Fields {
 public:
  explicit Fields(std::vector<const nlohmann::json*> values) : values_(std::move(values)) {}
  const nlohmann::json* operator[](std::size_t i) const { return values_[i]; }

 private:
  std::vector<const nlohmann::json*> values_;
};

[[nodiscard]] Result<Fields> read_record(const nlohmann::json& value, const RecordShape& shape);

// Field readers. `value` is a field as read_record gives it; `name` names it in the description.
// A required field is refused when missing; a defaulted one takes its default when missing and is
// refused when null; an optional one is absent when missing or null.
[[nodiscard]] Result<bool> flag_or(const nlohmann::json* value, std::string_view name,
                                   bool missing);
[[nodiscard]] Result<std::uint64_t> u64_required(const nlohmann::json* value,
                                                 std::string_view name);
[[nodiscard]] Result<std::uint64_t> u64_or(const nlohmann::json* value, std::string_view name,
                                           std::uint64_t missing);
[[nodiscard]] Result<std::uint32_t> u32_or(const nlohmann::json* value, std::string_view name,
                                           std::uint32_t missing);
[[nodiscard]] Result<std::optional<std::uint64_t>> u64_optional(const nlohmann::json* value,
                                                                std::string_view name);
[[nodiscard]] Result<std::string> text_required(const nlohmann::json* value, std::string_view name);
[[nodiscard]] Result<std::optional<std::string>> text_optional(const nlohmann::json* value,
                                                               std::string_view name);

// A nested record that is optional: nullptr when missing or null, else the value for the nested
// record's own read_record (which refuses any other kind of value).
[[nodiscard]] Result<const nlohmann::json*> record_optional(const nlohmann::json* value,
                                                            std::string_view name);
// The elements of a list field that defaults to empty: none when missing; null or anything but an
// array is refused.
[[nodiscard]] Result<std::span<const nlohmann::json>> list_or_empty(const nlohmann::json* value,
                                                                    std::string_view name);

}  // namespace murv::json
