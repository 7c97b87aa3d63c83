/*
 * Reads declared fields out of parsed JSON and turns every failure into a description text.
 * read_record finds each field by name in an object or by position in an array and returns
 * pointers into the parsed value, so that value must outlive the Fields. Each field reader then
 * takes one such pointer and tells a missing field (nullptr) apart from a repeated one (a
 * discarded value) and from a value of the wrong kind. The unsigned readers share unsigned_value,
 * which names u32 or u64 in its text according to the bound it was given.
 */
#include "base/json/record_reader.h"

#include <limits>

namespace murv::json {
namespace {

using nlohmann::json;

// Names the kind of a value and, for scalars, the value itself, as in "integer `-3`", "floating
// point `1.5`" or "string \"x\"". dump() keeps the quotes and escapes; containers are named by
// their kind alone.
std::string kind_of(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      return "string " + value.dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::unexpected<std::string> invalid_type(const json& value, std::string_view expected) {
  return fail("invalid type: " + kind_of(value) + ", expected " + std::string(expected));
}

std::unexpected<std::string> missing_field(std::string_view name) {
  return fail("missing field `" + std::string(name) + "`");
}

std::unexpected<std::string> duplicate_field(std::string_view name) {
  return fail("duplicate field `" + std::string(name) + "`");
}

Result<std::uint64_t> unsigned_value(const json& value, std::uint64_t max, std::string_view name) {
  // The discarded check comes first, so that a repeated member is reported as repeated rather than
  // as a wrong kind.
  if (value.is_discarded()) {
    return duplicate_field(name);
  }
  if (value.is_number_unsigned()) {
    const auto n = value.get<std::uint64_t>();
    if (n <= max) {
      return n;
    }
    // Only the u32 bound can be exceeded, so this text names u32 alone; 4294967296 in a u32 field
    // fails here.
    return fail("invalid value: integer `" + std::to_string(n) + "`, expected u32");
  }
  // A signed integer here is a negative one, as in "invalid value: integer `-1`, expected u32".
  // Fractions and every other kind fall through to the invalid type.
  if (value.is_number_integer()) {
    return fail("invalid value: integer `" + std::to_string(value.get<std::int64_t>()) +
                "`, expected " +
                (max == std::numeric_limits<std::uint64_t>::max() ? "u64" : "u32"));
  }
  return invalid_type(value, max == std::numeric_limits<std::uint64_t>::max() ? "u64" : "u32");
}

}  // namespace

Result<Fields> read_record(const json& value, const RecordShape& shape) {
  const std::size_t count = shape.fields.size();
  std::vector<const json*> values(count, nullptr);
  // Each declared name is looked up once, so members with other names are never visited. Under
  // RepeatedMembers::Mark, a repeated member is found as its discarded value.
  if (value.is_object()) {
    for (std::size_t i = 0; i < count; ++i) {
      auto found = value.find(std::string(shape.fields[i]));
      if (found != value.end()) {
        values[i] = &*found;
      }
    }
    return Fields(std::move(values));
  }
  if (value.is_array()) {
    const std::size_t length = value.size();
    // For a three-field shape, [1,2] passes only MayStopEarly, leaving the third field nullptr so
    // that its reader applies the default. [1,2,3,4] fails both forms with "invalid length 4,
    // expected <description> with 3 elements".
    const bool fits =
        shape.array_form == ArrayForm::ExactLength ? length == count : length <= count;
    if (!fits) {
      return fail("invalid length " + std::to_string(length) + ", expected " +
                  std::string(shape.expecting) + " with " + std::to_string(count) + " elements");
    }
    for (std::size_t i = 0; i < length; ++i) {
      values[i] = &value[i];
    }
    return Fields(std::move(values));
  }
  // Any other kind, null included, is refused against the record's description.
  return invalid_type(value, shape.expecting);
}

Result<bool> flag_or(const json* value, std::string_view name, bool missing) {
  if (value == nullptr) {
    return missing;
  }
  if (value->is_discarded()) {
    return duplicate_field(name);
  }
  if (!value->is_boolean()) {
    return invalid_type(*value, "a boolean");
  }
  return value->get<bool>();
}

Result<std::uint64_t> u64_required(const json* value, std::string_view name) {
  if (value == nullptr) {
    return missing_field(name);
  }
  return unsigned_value(*value, std::numeric_limits<std::uint64_t>::max(), name);
}

Result<std::uint64_t> u64_or(const json* value, std::string_view name, std::uint64_t missing) {
  if (value == nullptr) {
    return missing;
  }
  return unsigned_value(*value, std::numeric_limits<std::uint64_t>::max(), name);
}

Result<std::uint32_t> u32_or(const json* value, std::string_view name, std::uint32_t missing) {
  if (value == nullptr) {
    return missing;
  }
  // The bound is the u32 maximum, so the narrowing cast below loses nothing.
  const std::uint64_t n =
      MURV_TRY(unsigned_value(*value, std::numeric_limits<std::uint32_t>::max(), name));
  return static_cast<std::uint32_t>(n);
}

Result<std::optional<std::uint64_t>> u64_optional(const json* value, std::string_view name) {
  // Null counts as absent here, whereas u64_or passes null on and refuses it as "invalid type:
  // null, expected u64".
  if (value == nullptr || value->is_null()) {
    return std::nullopt;
  }
  return unsigned_value(*value, std::numeric_limits<std::uint64_t>::max(), name);
}

Result<std::string> text_required(const json* value, std::string_view name) {
  if (value == nullptr) {
    return missing_field(name);
  }
  if (value->is_discarded()) {
    return duplicate_field(name);
  }
  if (!value->is_string()) {
    return invalid_type(*value, "a string");
  }
  return value->get<std::string>();
}

Result<std::optional<std::string>> text_optional(const json* value, std::string_view name) {
  if (value == nullptr || value->is_null()) {
    return std::nullopt;
  }
  // text_required still refuses a discarded value, so a repeated member stays an error even when
  // the field is optional.
  return text_required(value, name);
}

Result<const json*> record_optional(const json* value, std::string_view name) {
  if (value == nullptr || value->is_null()) {
    return nullptr;
  }
  // Only null and repeated members are handled here; a value of any other kind is left for the
  // nested read_record to refuse.
  if (value->is_discarded()) {
    return duplicate_field(name);
  }
  return value;
}

Result<std::span<const json>> list_or_empty(const json* value, std::string_view name) {
  if (value == nullptr) {
    return std::span<const json>();
  }
  if (value->is_discarded()) {
    return duplicate_field(name);
  }
  if (!value->is_array()) {
    return invalid_type(*value, "a sequence");
  }
  // The span points into the parsed array's storage, so it is valid only while that value lives
  // unchanged.
  const json::array_t& items = value->get_ref<const json::array_t&>();
  return std::span<const json>(items.data(), items.size());
}

}  // namespace murv::json
