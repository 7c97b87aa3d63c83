/*
 * Rewrites a content security policy so that its script directive admits extra sources. The policy
 * is split into directives, each a lowercased name and a value string. The first script-src, or a
 * new one built from the first default-src's values (or 'self'), gets each nonempty source it
 * lacks appended. The directives are then joined again with "; ".
 */
#include "desktop/page_csp.h"

#include <algorithm>
#include <vector>

#include "base/text.h"

namespace murv::desktop {
namespace {

struct Directive {
  std::string name;
  std::string values;
};

std::string_view trim_blanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Splits at ';' and drops empty parts, so "default-src 'self'; ;SCRIPT-SRC a" yields {default-src,
// 'self'} and {script-src, a}; only the name is lowercased, and the values keep their case.
std::vector<Directive> split_directives(std::string_view policy) {
  std::vector<Directive> directives;
  while (!policy.empty()) {
    const std::size_t end = policy.find(';');
    const std::string_view part = trim_blanks(policy.substr(0, end));
    policy = end == std::string_view::npos ? std::string_view() : policy.substr(end + 1);
    if (part.empty()) {
      continue;
    }
    const std::size_t blank = part.find_first_of(" \t");
    Directive directive;
    directive.name = ascii_lower(part.substr(0, blank));
    if (blank != std::string_view::npos) {
      directive.values = std::string(trim_blanks(part.substr(blank)));
    }
    directives.push_back(std::move(directive));
  }
  return directives;
}

// Compares whole blank-separated tokens exactly, case included, so "'self'" is not found in
// "'self'x".
bool has_token(std::string_view values, std::string_view token) {
  while (!values.empty()) {
    const std::size_t blank = values.find_first_of(" \t");
    if (values.substr(0, blank) == token) {
      return true;
    }
    values =
        blank == std::string_view::npos ? std::string_view() : trim_blanks(values.substr(blank));
  }
  return false;
}

}  // namespace

std::string page_csp(std::string_view policy, std::span<const std::string> sources) {
  std::vector<Directive> directives = split_directives(policy);
  Directive* script = nullptr;
  const Directive* fallback = nullptr;
  for (Directive& directive : directives) {
    // Only the first directive of each name is taken; later duplicates pass through unchanged.
    if (directive.name == "script-src" && script == nullptr) {
      script = &directive;
    } else if (directive.name == "default-src" && fallback == nullptr) {
      fallback = &directive;
    }
  }
  const bool any_source =
      std::any_of(sources.begin(), sources.end(), [](const std::string& s) { return !s.empty(); });
  if (script == nullptr && any_source) {
    // The fallback's values are copied here, before push_back can move the vector's elements, and
    // script is then pointed at the new last element. Example: "default-src 'self' https:" with
    // source h1 becomes "default-src 'self' https:; script-src 'self' https: h1".
    Directive added{"script-src", fallback != nullptr ? fallback->values : "'self'"};
    directives.push_back(std::move(added));
    script = &directives.back();
  }
  for (const std::string& source : sources) {
    // script is non-null here, since a nonempty source means any_source held. A source already
    // present, or repeated within sources, is added once.
    if (!source.empty() && !has_token(script->values, source)) {
      script->values += script->values.empty() ? "" : " ";
      script->values += source;
    }
  }
  std::string text;
  for (const Directive& directive : directives) {
    text += text.empty() ? "" : "; ";
    text += directive.name;
    if (!directive.values.empty()) {
      text += " " + directive.values;
    }
  }
  return text;
}

}  // namespace murv::desktop
