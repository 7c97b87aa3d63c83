// The refresh's tray step as a panel sees it: the item, its image and its tooltip read back from
// the private bus through the fake StatusNotifierWatcher.

#include "shell/tray_status.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/tray_image.h"
#include "icons/icons.h"
#include "tests/shell/shell_app.h"

namespace murv::shell {
namespace {

using test::AppDriver;

// The item's pixels as the bus carries them (ARGB, network order).
std::vector<unsigned char> item_pixels(const std::string& item) {
  Result<test::ItemPixmap> pixmap = test::item_pixmap(item);
  EXPECT_TRUE(pixmap) << pixmap.error();
  return pixmap ? pixmap->argb : std::vector<unsigned char>{};
}

std::vector<unsigned char> badge_pixels() {
  return desktop::TrayImage::from_png(icons::update_badge_png()).value().argb32_network_order();
}

std::vector<unsigned char> default_icon_pixels(const desktop::AppHandle& app) {
  return desktop::TrayImage::from_rgba(*app.default_window_icon()).value().argb32_network_order();
}

// Saves a 32 by 32 ARGB image from the bus as a PNG test artefact, for a look at what the panel
// shows.
void save_pixels(const std::string& name, const std::vector<unsigned char>& argb) {
  constexpr int SIDE = 32;
  if (argb.size() != SIDE * SIDE * 4) {
    ADD_FAILURE() << "not a 32 by 32 image: " << argb.size() << " bytes";
    return;
  }
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, SIDE, SIDE);
  guchar* rows = gdk_pixbuf_get_pixels(picture);
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < SIDE; ++y) {
    for (int x = 0; x < SIDE; ++x) {
      const unsigned char* from = &argb[static_cast<std::size_t>((y * SIDE + x) * 4)];
      guchar* to = rows + y * stride + x * 4;
      to[0] = from[1];
      to[1] = from[2];
      to[2] = from[3];
      to[3] = from[0];
    }
  }
  const char* binary_dir = std::getenv("MURV_TEST_BINARY_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(binary_dir != nullptr ? binary_dir : ".") / "artifacts";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(gdk_pixbuf_save(picture, (folder / name).c_str(), "png", nullptr, nullptr));
  g_object_unref(picture);
}

// The one item on the bus, once there is exactly one.
std::string only_item() {
  EXPECT_TRUE(test::wait_for([] { return test::registered_items().size() == 1; }));
  const std::vector<std::string> items = test::registered_items();
  return items.empty() ? std::string() : items.front();
}

class TrayStatus : public test::ShellApp {
 protected:
  // The site offers the mod 0.3.1 to a game folder with 0.3.0, in tray mode.
  void pending_update_in_tray_mode() {
    offer_mod("0.3.1");
    Settings settings;
    settings.startInTray = true;
    install_game(settings);
  }
};

TEST(TrayStatusPending, AnyUpdateCounts) {
  struct Case {
    bool needs_app_update;
    bool needs_update;
    const char* state;
    bool pending;
  };
  for (const Case& c : {Case{false, false, "ok", false}, Case{true, false, "ok", true},
                        Case{false, true, "ok", true}, Case{false, false, "update", true},
                        Case{false, false, "need-folder", false}}) {
    Status status;
    status.needsAppUpdate = c.needs_app_update;
    status.needsUpdate = c.needs_update;
    status.state = c.state;
    EXPECT_EQ(update_pending(status), c.pending) << c.state << c.needs_app_update << c.needs_update;
  }
}

TEST_F(TrayStatus, ShowsTheBadgeWhilePendingAndTheDefaultIconAfter) {
  pending_update_in_tray_mode();
  run([&](AppDriver& driver) {
    (void)refresh(driver);
    const std::string item = only_item();
    EXPECT_EQ(test::item_tooltip(item).value_or(""), "Murv — є оновлення");
    EXPECT_EQ(item_pixels(item), badge_pixels());
    save_pixels("shell-tray-pending.png", item_pixels(item));

    // The update is gone: the same item goes back to the default icon and "Murv".
    offer_builtin_mod();
    EXPECT_EQ(refresh(driver).state, "ok");
    EXPECT_EQ(test::registered_items(), std::vector<std::string>{item});
    EXPECT_EQ(test::item_tooltip(item).value_or(""), "Murv");
    EXPECT_EQ(item_pixels(item), default_icon_pixels(driver.app()));
    save_pixels("shell-tray-current.png", item_pixels(item));
  });
}

// With neither launch at login nor tray mode the item leaves the bus, whatever is pending.
TEST_F(TrayStatus, BothFlagsOffRemoveTheIcon) {
  pending_update_in_tray_mode();
  run([&](AppDriver& driver) {
    (void)refresh(driver);
    (void)only_item();
    Settings settings = load_settings();
    settings.startInTray = false;
    ASSERT_TRUE(save_settings(settings));
    const Status status = refresh(driver);
    EXPECT_EQ(status.state, "update");
    EXPECT_TRUE(test::wait_for([] { return test::registered_items().empty(); }));
  });
}

}  // namespace
}  // namespace murv::shell
