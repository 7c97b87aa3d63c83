/*
 * Checks how URLs are brought to one normal form, how a pattern with * matches a text, and how
 * allow and deny lists of such patterns decide on a URL.
 */
#include "desktop/url_scope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murv::desktop {
namespace {

TEST(NormalUrl, LowersSchemeAndHostDropsDefaultPortsAndRefusesAmbiguousForms) {
  struct Case {
    const char* url;
    std::optional<std::string> normal;
  };
  // Scheme and host are lowercased while path, query and fragment keep their case; a scheme's
  // default port is dropped and any other kept; an empty path becomes /. User info, a backslash
  // before @, a space, a tab, a percent escape in the host, a port with a letter, a missing
  // scheme, a scheme without // and an empty host all give no normal form.
  const Case cases[] = {
      {"https://murv.app", "https://murv.app/"},
      {"HTTPS://Murv.App/Path?Q#F", "https://murv.app/Path?Q#F"},
      {"https://murv.app:443/x", "https://murv.app/x"},
      {"https://murv.app:8443/x", "https://murv.app:8443/x"},
      {"http://murv.app:80", "http://murv.app/"},
      {"https://murv.app?k=1", "https://murv.app/?k=1"},
      {"https://[::1]:8080/", "https://[::1]:8080/"},
      {"https://user@murv.app/", std::nullopt},
      {"https://murv.app\\@evil.example/", std::nullopt},
      {"https://murv.app/a b", std::nullopt},
      {"https://murv.app/\t", std::nullopt},
      {"https://mur%76.app/", std::nullopt},
      {"https://murv.app:44x/", std::nullopt},
      {"murv.app/x", std::nullopt},
      {"mailto:a@murv.app", std::nullopt},
      {"https:///x", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normal_url(c.url), c.normal) << c.url;
  }
}

// The pattern must cover the whole text, and * stands for any run of characters, an empty run
// included.
TEST(GlobMatches, StarMatchesAnyRun) {
  EXPECT_TRUE(glob_matches("https://murv.app/*", "https://murv.app/"));
  EXPECT_TRUE(glob_matches("https://murv.app/*", "https://murv.app/a/b?c"));
  // The / after the host in the pattern keeps a longer host such as murv.app.evil from matching.
  EXPECT_FALSE(glob_matches("https://murv.app/*", "https://murv.app.evil/"));
  EXPECT_TRUE(glob_matches("a*b*c", "aXXbYYc"));
  EXPECT_FALSE(glob_matches("a*b*c", "aXXbYY"));
  EXPECT_TRUE(glob_matches("*", ""));
  EXPECT_FALSE(glob_matches("", "a"));
}

TEST(UrlAllowed, AllowListMatchesAndDenyListWins) {
  const std::vector<std::string> allow = {"https://murv.app", "https://murv.app/*"};
  EXPECT_TRUE(url_allowed("https://murv.app", allow, {}));
  // The URL is normalised before matching, so the uppercase host still matches the lowercase
  // pattern.
  EXPECT_TRUE(url_allowed("https://MURV.app/mod.html?k=x", allow, {}));
  EXPECT_FALSE(url_allowed("https://murv.app.example.com/", allow, {}));
  // An allowed URL inside the fragment does not help, because the match starts at the URL's own
  // beginning.
  EXPECT_FALSE(url_allowed("https://example.com/#https://murv.app/", allow, {}));
  EXPECT_FALSE(url_allowed("not a url", allow, {}));
  const std::vector<std::string> deny = {"https://murv.app/admin*"};
  // A deny pattern refuses a URL that the allow list admits.
  EXPECT_FALSE(url_allowed("https://murv.app/admin.html", allow, deny));
  EXPECT_TRUE(url_allowed("https://murv.app/mod.html", allow, deny));
  // With an empty allow list even the plain site URL is refused.
  EXPECT_FALSE(url_allowed("https://murv.app/", {}, {}));
}

}  // namespace
}  // namespace murv::desktop
