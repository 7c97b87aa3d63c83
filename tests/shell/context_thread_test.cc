/*
 * Checks that build_context_on_own_thread returns a context carrying the configured product name,
 * one window, and assets that serve the test page's /index.html.
 */
#include "shell/context_thread.h"

#include <gtest/gtest.h>

#include "config/identity.h"
#include "tests/desktop/test_app.h"

namespace murv::shell {
namespace {

TEST(ContextThread, HandsBackTheContextBuiltAroundThePagesFiles) {
  const test::TestPage page = test::standard_test_page();
  Result<config::AppContext> context = build_context_on_own_thread(page.assets());
  ASSERT_TRUE(context) << context.error();
  EXPECT_EQ(context->product_name, config::PRODUCT_NAME);
  ASSERT_TRUE(context->assets);
  EXPECT_TRUE(context->assets->get("/index.html").has_value());
  EXPECT_EQ(context->windows.size(), 1U);
}

}  // namespace
}  // namespace murv::shell
