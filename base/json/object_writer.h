#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Writes one JSON object member by member, for the files and payloads whose exact bytes matter:
// the status record, the settings file and the site's request bodies. Strings are written as
// json::append_string writes them.
namespace murv::json {

enum class Layout {
  // {"a":1,"b":null}: no white space at all.
  Compact,
  // The settings file's form: "{", then each member on a line of its own indented by two spaces,
  // with ": " between key and value, then "}" on its own line and a final newline.
  Indented,
};

// Each call writes the separator that belongs before its member, so that the object never has a
// trailing comma. The object is complete once close() has written its closing brace.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string& out, Layout layout = Layout::Compact);

  void text(std::string_view key, std::string_view value);
  // A text, or null when there is none.
  void optional_text(std::string_view key, const std::optional<std::string>& value);
  void flag(std::string_view key, bool value);
  void number(std::string_view key, std::uint64_t value);
  // A number, or null when there is none.
  void optional_number(std::string_view key, const std::optional<std::uint64_t>& value);
  // An array of texts.
  void texts(std::string_view key, std::span<const std::string> values);
  // Writes the key of a member whose value the caller appends itself, and gives the text to
  // append it to.
  [[nodiscard]] std::string& raw(std::string_view key);
  void close();

 private:
  void name(std::string_view key);

  std::string& out_;
  Layout layout_;
  bool first_ = true;
};

}  // namespace murv::json
