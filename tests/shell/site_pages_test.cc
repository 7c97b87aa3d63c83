#include "shell/site_pages.h"

#include <string>

#include <gtest/gtest.h>

#include "murv/build_config.h"
#include "tests/support/temp_dir.h"

namespace murv::shell {
namespace {

TEST(PercentEncodeKey, PassesOnlyDigitsLettersDashAndUnderscore) {
  struct Case {
    std::string key;
    std::string encoded;
  };
  const Case cases[] = {
      {"AZaz09-_", "AZaz09-_"},
      {"a.b", "a%2Eb"},
      {"a~b", "a%7Eb"},
      {"a b", "a%20b"},
      {"k/?&=#%+", "k%2F%3F%26%3D%23%25%2B"},
      // A Cyrillic letter is two UTF-8 bytes, each written on its own.
      {"ж", "%D0%B6"},
      // A control byte keeps its leading zero; a byte above 0x7F is upper-case hex.
      {std::string("\x01\xff", 2), "%01%FF"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(percent_encode_key(c.key), c.encoded) << "key: " << c.key;
  }
}

TEST(SitePages, StayOnTheSitesOwnAddressWhateverTheRequestOverride) {
  const std::string site = "https://" + std::string(SITE_HOST);
  for (const char* base : {"", "http://127.0.0.1:9"}) {
    test::ScopedEnv override_base("MURV_API_BASE", std::string(base));
    EXPECT_EQ(bind_page_url("ab.c"), site + "/mod.html?k=ab%2Ec") << "MURV_API_BASE=" << base;
    EXPECT_EQ(cabinet_page_url(), site + "/admin.html#client-mod") << "MURV_API_BASE=" << base;
  }
}

}  // namespace
}  // namespace murv::shell
