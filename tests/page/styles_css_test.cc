// The window page's style sheet as it is built in: the theme's tokens on the root element, the
// same values as the service's web site, and no rule that refers to a token that is not there.
// How the rules look in the window is checked with the page in the real window.

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "page/builtin_page_assets.h"

namespace murv::page {
namespace {

std::string style_sheet() {
  const config::PageAssets assets = builtin_page_assets();
  const auto bytes = assets.get("/styles.css");
  EXPECT_TRUE(bytes.has_value());
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : "";
}

std::string without_comments(std::string css) {
  return std::regex_replace(css, std::regex(R"(/\*[\s\S]*?\*/)"), "");
}

// The custom properties declared in every `:root` rule, by name, their values as written.
std::map<std::string, std::string> root_tokens(const std::string& css) {
  std::map<std::string, std::string> tokens;
  const std::regex root(R"((?:^|[}\s]):root\s*\{([^}]*)\})");
  const std::regex declaration(R"((--[a-z0-9-]+)\s*:\s*([^;]*?)\s*;)");
  for (auto rule = std::sregex_iterator(css.begin(), css.end(), root);
       rule != std::sregex_iterator(); ++rule) {
    const std::string body = (*rule)[1].str();
    for (auto it = std::sregex_iterator(body.begin(), body.end(), declaration);
         it != std::sregex_iterator(); ++it) {
      EXPECT_TRUE(tokens.emplace((*it)[1].str(), (*it)[2].str()).second)
          << "declared twice: " << (*it)[1].str();
    }
  }
  return tokens;
}

TEST(PageStyles, ThemeTokensAreCustomPropertiesOfTheRoot) {
  const std::map<std::string, std::string> expected = {
      {"--bg", "#0f1114"},
      {"--bg-2", "#14171b"},
      {"--bg-3", "#1a1e24"},
      {"--card", "#14171b"},
      {"--line", "#272c33"},
      {"--line-2", "#353b44"},
      {"--line-strong", "#4a525c"},
      {"--text", "#eceef0"},
      {"--text-2", "#b9c0c8"},
      {"--muted", "#8f97a1"},
      {"--accent", "#6fbc49"},
      {"--accent-2", "#80cc5a"},
      {"--accent-ink", "#0b1409"},
      {"--amber", "#e2a72e"},
      {"--danger", "#ff9c9c"},
      {"--font-display", R"("Unbounded", "Arial Black", "Segoe UI", sans-serif)"},
      {"--font-body", R"("Manrope", "Segoe UI", Arial, sans-serif)"},
      {"--radius-sm", "4px"},
      {"--radius", "6px"},
      {"--radius-lg", "8px"},
  };
  const std::map<std::string, std::string> tokens = root_tokens(without_comments(style_sheet()));
  for (const auto& [name, value] : expected) {
    const auto found = tokens.find(name);
    ASSERT_NE(found, tokens.end()) << name;
    EXPECT_EQ(found->second, value) << name;
  }
  for (const auto& [name, value] : tokens) {
    EXPECT_TRUE(expected.contains(name)) << "a token of no theme: " << name;
  }
}

TEST(PageStyles, EveryTokenThatARuleUsesIsDeclared) {
  const std::string css = without_comments(style_sheet());
  const std::map<std::string, std::string> tokens = root_tokens(css);
  const std::regex use(R"(var\(\s*(--[A-Za-z0-9_-]+)\s*[,)])");
  std::set<std::string> used;
  for (auto it = std::sregex_iterator(css.begin(), css.end(), use); it != std::sregex_iterator();
       ++it) {
    used.insert((*it)[1].str());
  }
  EXPECT_GE(used.size(), 15u);
  for (const std::string& name : used) {
    EXPECT_TRUE(tokens.contains(name)) << name << " is used but not declared";
  }
}

}  // namespace
}  // namespace murv::page
