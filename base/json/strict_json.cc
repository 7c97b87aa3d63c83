#include "base/json/strict_json.h"

#include <deque>
#include <vector>

namespace murv::json {
namespace {

using nlohmann::json;

constexpr std::size_t MAX_DEPTH = 127;

// Builds the document while it is parsed, so that the depth limit and repeated members can be
// seen, which a finished document no longer shows.
class Builder final : public nlohmann::json_sax<json> {
 public:
  explicit Builder(RepeatedMembers repeated) : repeated_(repeated) {}

  json take() { return std::move(root_); }
  const std::string& error() const { return error_; }

  bool null() override { return put(nullptr) != nullptr; }
  bool boolean(bool v) override { return put(v) != nullptr; }
  bool number_integer(number_integer_t v) override { return put(v) != nullptr; }
  bool number_unsigned(number_unsigned_t v) override { return put(v) != nullptr; }
  bool number_float(number_float_t v, const string_t&) override { return put(v) != nullptr; }
  bool string(string_t& v) override { return put(std::move(v)) != nullptr; }
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    json& object = *stack_.back().container;
    auto found = object.find(name);
    stack_.back().into_scratch = false;
    if (found != object.end() && repeated_ == RepeatedMembers::Mark) {
      *found = json(json::value_t::discarded);
      stack_.back().into_scratch = true;
    } else if (found != object.end()) {
      object.erase(found);
    }
    key_ = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    return fail(e.what());
  }

 private:
  struct Level {
    json* container;
    bool into_scratch = false;
  };

  bool fail(std::string text) {
    if (error_.empty()) {
      error_ = std::move(text);
    }
    return false;
  }

  bool open(json value) {
    if (stack_.size() >= MAX_DEPTH) {
      return fail("recursion limit exceeded");
    }
    json* slot = put(std::move(value));
    if (slot == nullptr) {
      return false;
    }
    stack_.push_back({slot});
    return true;
  }

  bool close() {
    stack_.pop_back();
    if (!stack_.empty()) {
      stack_.back().into_scratch = false;
    }
    return true;
  }

  // Places a value where the parse stands and returns where it now lives. Containers on the
  // stack never move while they are open: an array grows only after its open child closed.
  json* put(json value) {
    if (stack_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Level& level = stack_.back();
    if (level.container->is_array()) {
      level.container->push_back(std::move(value));
      return &level.container->back();
    }
    if (level.into_scratch) {
      scratch_.push_back(std::move(value));
      return &scratch_.back();
    }
    json& slot = (*level.container)[key_];
    slot = std::move(value);
    return &slot;
  }

  RepeatedMembers repeated_;
  json root_;
  std::vector<Level> stack_;
  std::deque<json> scratch_;  // values of repeated members, parsed and thrown away
  string_t key_;
  std::string error_;
};

}  // namespace

Result<nlohmann::json> parse(std::string_view text, RepeatedMembers repeated) {
  // The parser below skips a byte-order mark by itself; a text that begins with one is refused.
  if (text.starts_with("\xEF\xBB\xBF")) {
    return fail("expected value at line 1 column 1");
  }
  Builder builder(repeated);
  const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json,
                                            /*strict=*/true, /*ignore_comments=*/false);
  if (!ok) {
    return fail(builder.error().empty() ? "invalid JSON" : builder.error());
  }
  return builder.take();
}

}  // namespace murv::json
