/*
 * Writes one JSON object into a string the caller owns, one member per call. The constructor
 * writes the opening brace. Each member method goes through name(), which writes the separator,
 * the quoted key and the colon, and then appends the value. close() writes the closing brace.
 * Members therefore belong between construction and close(), and the caller's string must outlive
 * the writer, which keeps only a reference to it.
 */
#include "base/json/object_writer.h"

#include "base/json/json_text.h"

namespace murv::json {

ObjectWriter::ObjectWriter(std::string& out, Layout layout) : out_(out), layout_(layout) {
  out_.push_back('{');
}

void ObjectWriter::text(std::string_view key, std::string_view value) {
  name(key);
  append_string(out_, value);
}

void ObjectWriter::optional_text(std::string_view key, const std::optional<std::string>& value) {
  name(key);
  if (value) {
    append_string(out_, *value);
  } else {
    out_.append("null");
  }
}

void ObjectWriter::flag(std::string_view key, bool value) {
  name(key);
  out_.append(value ? "true" : "false");
}

void ObjectWriter::number(std::string_view key, std::uint64_t value) {
  name(key);
  append_unsigned(out_, value);
}

void ObjectWriter::optional_number(std::string_view key,
                                   const std::optional<std::uint64_t>& value) {
  name(key);
  if (value) {
    append_unsigned(out_, *value);
  } else {
    out_.append("null");
  }
}

void ObjectWriter::texts(std::string_view key, std::span<const std::string> values) {
  name(key);
  out_.push_back('[');
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) {
      out_.push_back(',');
    }
    append_string(out_, values[i]);
  }
  out_.push_back(']');
}

// The caller must append exactly one complete JSON value to the returned text before the next
// member or close(), since nothing here writes or checks it.
std::string& ObjectWriter::raw(std::string_view key) {
  name(key);
  return out_;
}

void ObjectWriter::close() {
  if (layout_ == Layout::Indented) {
    // An Indented object with no members closes as "{}\n"; otherwise the brace goes on a line of
    // its own, so that {"a": 1} reads "{\n  \"a\": 1\n}\n".
    out_.append(first_ ? "}\n" : "\n}\n");
  } else {
    out_.push_back('}');
  }
}

void ObjectWriter::name(std::string_view key) {
  if (layout_ == Layout::Indented) {
    // first_ picks the separator: the first member gets only the line break and indent, each later
    // one a comma before them.
    out_.append(first_ ? "\n  " : ",\n  ");
  } else if (!first_) {
    out_.push_back(',');
  }
  first_ = false;
  append_string(out_, key);
  out_.append(layout_ == Layout::Indented ? ": " : ":");
}

}  // namespace murv::json
