/*
 * Checks page_csp, which adds script sources to a content security policy. Where no script-src
 * exists, one is appended that copies default-src's sources, or 'self' without one. An existing
 * script-src is extended, with its name lowercased and sources it already lists not added again.
 * Empty directives and trailing spaces are dropped. An empty source list, or only empty strings,
 * leaves the policy as it was.
 */
#include "desktop/page_csp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/security.h"

namespace murv::desktop {
namespace {

TEST(PageCsp, AddsAScriptDirectiveFromDefaultSrcWithTheSources) {
  const std::vector<std::string> sources = {"'sha256-abc='"};
  EXPECT_EQ(page_csp(config::CONTENT_SECURITY_POLICY, sources),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' "
            "data:; media-src 'self'; script-src 'self' 'sha256-abc='");
}

TEST(PageCsp, ExtendsAnExistingScriptDirectiveOnceAndKeepsTheRest) {
  struct Case {
    const char* policy;
    std::vector<std::string> sources;
    const char* expected;
  };
  // Case four: "default-src 'none';;  " loses its empty directive and trailing spaces, and its
  // script-src starts from 'none'. Case two keeps one 'sha256-a'.
  const Case cases[] = {
      {"script-src 'self'; img-src *",
       {"'sha256-a'", "'sha256-b'"},
       "script-src 'self' 'sha256-a' 'sha256-b'; img-src *"},
      {"Script-Src 'self' 'sha256-a'", {"'sha256-a'"}, "script-src 'self' 'sha256-a'"},
      {"img-src 'self'", {"'sha256-a'"}, "img-src 'self'; script-src 'self' 'sha256-a'"},
      {"default-src 'none';;  ",
       {"'sha256-a'"},
       "default-src 'none'; script-src 'none' 'sha256-a'"},
      {"default-src 'self'", {}, "default-src 'self'"},
      {"default-src 'self'", {""}, "default-src 'self'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_csp(c.policy, c.sources), c.expected) << c.policy;
  }
}

}  // namespace
}  // namespace murv::desktop
