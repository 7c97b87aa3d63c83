/*
 * Tests the JSON bodies sent to link-status and stream-health: keys in byte order, appVersion
 * always present, a missing installed version written as null, and texts escaped as JSON strings.
 */
#include "engine/site/site_bodies.h"

#include <gtest/gtest.h>

namespace murv {
namespace {

TEST(SiteBodies, LinkStatusKeysStandInByteOrderAndTheVersionIsAlwaysThere) {
  EXPECT_EQ(link_status_body("key-1", std::string("0.3.0")),
            R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":"0.3.0"})");
  EXPECT_EQ(link_status_body("key-1", std::nullopt),
            R"({"appVersion":"0.3.0","ingestKey":"key-1","installedModVersion":null})");
}

TEST(SiteBodies, TextsAreEscapedAsJsonStrings) {
  EXPECT_EQ(stream_health_body("a\"b\\c\n\x01ї/"), "{\"ingestKey\":\"a\\\"b\\\\c\\n\\u0001ї/\"}");
}

}  // namespace
}  // namespace murv
