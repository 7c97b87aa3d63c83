/*
 * Tests the application context that build_app_context makes: product identity, content security
 * policy, the single main window, package metadata, version parsing and the permissions granted to
 * the main window. Most expectations are literal values, so any change to that configuration must
 * be matched here. one_page supplies a minimal asset set so the context has a page to serve.
 */
#include "config/app_context.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "config/security.h"
#include "murv/build_config.h"

namespace murv::config {
namespace {

PageAssets one_page() {
  // sizeof counts the literal's closing NUL, so the span drops one byte.
  static constexpr unsigned char page[] = "<!doctype html>";
  return PageAssets({{"/index.html", {page, sizeof page - 1}}}, "'sha256-x'",
                    {{"/index.html", {}}});
}

TEST(AppContext, CarriesTheApplicationsIdentityWindowAndPolicy) {
  const AppContext context = build_app_context(one_page());
  EXPECT_EQ(context.product_name, "Murv Updater");
  EXPECT_EQ(context.version, "0.3.0");
  EXPECT_EQ(context.identifier, "app.murv.updater");
  EXPECT_EQ(context.data_folder, std::filesystem::path("Murv") / "updater");
  EXPECT_EQ(context.content_security_policy,
            "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; "
            "img-src 'self' data:; media-src 'self'");
  EXPECT_EQ(context.content_security_policy.size(), 109u);
  EXPECT_TRUE(context.global_bridge);
  EXPECT_EQ(context.bundle_icons,
            (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/icon.ico"}));
  ASSERT_TRUE(context.assets);
  // The page passed in through one_page is served from the context's assets.
  EXPECT_TRUE(context.assets->get("/index.html"));

  // Exactly one window, labelled main, the label the permissions below are looked up by.
  ASSERT_EQ(context.windows.size(), 1u);
  const WindowConfig& window = context.windows[0];
  EXPECT_EQ(window.label, "main");
  EXPECT_EQ(window.url, "index.html");
  EXPECT_EQ(window.title, "Murv");
  EXPECT_EQ(window.width, 480);
  EXPECT_EQ(window.height, 400);
  EXPECT_FALSE(window.resizable);
  EXPECT_FALSE(window.maximizable);
  EXPECT_TRUE(window.minimizable);
  EXPECT_TRUE(window.closable);
  EXPECT_TRUE(window.visible);
  EXPECT_TRUE(window.focus);
  EXPECT_TRUE(window.decorations);
  EXPECT_FALSE(window.center);
  EXPECT_FALSE(window.always_on_top);
  EXPECT_FALSE(window.zoom_hotkeys);
  EXPECT_FALSE(window.secure_scheme);
  EXPECT_FALSE(window.private_browsing);
}

TEST(AppContext, PackageInformationParsesTheVersion) {
  const AppContext context = build_app_context(one_page());
  EXPECT_EQ(context.package.name, "Murv Updater");
  // The fields are major, minor, patch, pre-release and build, as the cases below show.
  EXPECT_EQ(context.package.version, (PackageVersion{0, 3, 0, "", ""}));
  EXPECT_EQ(context.package.authors, "Murv");
  EXPECT_EQ(context.package.description, "Murv client mod updater");
  EXPECT_EQ(context.package.package_name, "murv-updater");
}

TEST(PackageVersion, ParsesThreeNumbersWithOptionalSuffixes) {
  struct Case {
    const char* text;
    std::optional<PackageVersion> version;
  };
  // Exactly three dot-separated numbers with no leading zero; an optional '-' pre-release must not
  // be empty and an optional '+' build may follow.
  const Case cases[] = {
      {"0.3.0", PackageVersion{0, 3, 0, "", ""}},
      {"10.20.30-rc.1+build.5", PackageVersion{10, 20, 30, "rc.1", "build.5"}},
      {"1.2.3+b", PackageVersion{1, 2, 3, "", "b"}},
      {"1.2", std::nullopt},
      {"1.2.3.4", std::nullopt},
      {"01.2.3", std::nullopt},
      {"1.2.x", std::nullopt},
      {"1.2.3-", std::nullopt},
      {"1..3", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_package_version(c.text), c.version) << c.text;
  }
}

TEST(PermissionSet, MainWindowIsGrantedTheFiveSetsAndNothingElse) {
  const WindowPermissions permissions = main_window_permissions();
  EXPECT_EQ(permissions.window_label, "main");
  // 115 operations, and the set below confirms they are all distinct.
  EXPECT_EQ(permissions.allowed.size(), 115u);
  std::set<std::pair<std::string_view, std::string_view>> distinct;
  std::map<std::string_view, int> per_facility;
  for (const Operation& operation : permissions.allowed) {
    distinct.emplace(operation.facility, operation.name);
    ++per_facility[operation.facility];
  }
  EXPECT_EQ(distinct.size(), 115u);
  // The counts add up to 115, so no facility outside this list holds an operation.
  const std::map<std::string_view, int> expected = {
      {"app", 8},   {"autostart", 3},     {"dialog", 3},  {"event", 4}, {"image", 5},
      {"menu", 22}, {"notification", 16}, {"opener", 1},  {"path", 8},  {"resources", 1},
      {"tray", 12}, {"webview", 4},       {"window", 28},
  };
  EXPECT_EQ(per_facility, expected);

  EXPECT_TRUE(permissions.allows("opener", "open_url"));
  EXPECT_TRUE(permissions.allows("event", "listen"));
  // opener grants only open_url; other operations of a granted facility can still be refused.
  EXPECT_FALSE(permissions.allows("opener", "reveal_item_in_dir"));
  EXPECT_FALSE(permissions.allows("opener", "open_path"));
  EXPECT_FALSE(permissions.allows("window", "set_title"));
  // A name that is no facility is refused.
  EXPECT_FALSE(permissions.allows("get_status", ""));

  // URLs may open at the site's root or under it, with no deny list.
  const std::string site = "https://" + std::string(SITE_HOST);
  EXPECT_EQ(permissions.open_url_allow, (std::vector<std::string>{site, site + "/*"}));
  EXPECT_TRUE(permissions.open_url_deny.empty());

  const AppContext context = build_app_context(one_page());
  // Permissions are found by window label; an unknown label gives null.
  ASSERT_NE(context.permissions_of("main"), nullptr);
  EXPECT_EQ(context.permissions_of("other"), nullptr);
}

TEST(PermissionSet, EveryGrantNamesADescribedSet) {
  // Each grant identifier must match some permission set; described stays true once a match is
  // found.
  for (std::string_view grant : main_window_grants()) {
    bool described = false;
    for (const PermissionSet& set : permission_sets()) {
      described = described || set.identifier == grant;
    }
    EXPECT_TRUE(described) << grant;
  }
}

}  // namespace
}  // namespace murv::config
