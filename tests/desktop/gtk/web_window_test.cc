// The window `main` as the user sees it: size, title, fixed size, visibility, close rule and a
// screenshot kept as a test artefact.

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#include <webkit2/webkit2.h>

#include <atomic>

#include "desktop/application.h"
#include "desktop/gtk/gtk_access.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"

namespace murv::desktop {
namespace {

using test::AppDriver;

// Defaults differ from what the test expects: resizable starts true, and motif_functions stays -1
// when no functions field was read.
struct Geometry {
  int width = 0;
  int height = 0;
  int view_width = 0;
  int view_height = 0;
  bool resizable = true;
  std::string title;
  bool hints_fixed = false;  // the window manager is told min = max = the size
  int min_width = 0;
  int min_height = 0;
  long motif_functions = -1;
  int icon_width = 0;
  int icon_height = 0;
};

// What the window tells GTK and the window manager about itself.
Geometry read_geometry(const Window& window) {
  Geometry geometry;
  GtkWindow* gtk_window = gtk::gtk_window_of(window);
  gtk_window_get_size(gtk_window, &geometry.width, &geometry.height);
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(gtk::web_view_of(window)), &area);
  geometry.view_width = area.width;
  geometry.view_height = area.height;
  geometry.resizable = gtk_window_get_resizable(gtk_window);
  geometry.title = gtk_window_get_title(gtk_window);
  if (GdkPixbuf* icon = gtk_window_get_icon(gtk_window)) {
    geometry.icon_width = gdk_pixbuf_get_width(icon);
    geometry.icon_height = gdk_pixbuf_get_height(icon);
  }

  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(gtk_window));
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_window_get_display(gdk_window));
  const ::Window xid = GDK_WINDOW_XID(gdk_window);
  // Flushes GTK's pending requests so the X properties read below are current.
  XSync(display, False);
  XSizeHints hints;
  long supplied = 0;
  // Fixed only when both PMinSize and PMaxSize are set and min equals max on each axis: min
  // 480x400 and max 480x400 gives true.
  if (XGetWMNormalHints(display, xid, &hints, &supplied) != 0) {
    geometry.hints_fixed = (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
                           hints.min_width == hints.max_width &&
                           hints.min_height == hints.max_height;
    geometry.min_width = hints.min_width;
    geometry.min_height = hints.min_height;
  }
  // With only_if_exists set, an atom never interned comes back None and the property is not read,
  // leaving -1.
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Reads up to five 32-bit items. For format 32, Xlib hands them back as longs in memory, hence
  // the cast.
  if (motif != None &&
      XGetWindowProperty(display, xid, motif, 0, 5, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr && count >= 2) {
    const auto* values = reinterpret_cast<const long*>(data);
    if (values[0] & 1) {  // the functions field is set
      geometry.motif_functions = values[1];
    }
  }
  // Xlib allocates data whenever it returns any, even with fewer than two items, so it is freed
  // outside the check.
  if (data != nullptr) {
    XFree(data);
  }
  return geometry;
}

TEST(WebWindow, MainWindowHasItsFixedSizeTitleAndControls) {
  test::TestApp().run_on_page([](AppDriver& driver) {
    const Window window = driver.main_window();
    Result<Geometry> geometry =
        driver.app().run_on_main([&window] { return read_geometry(window); });
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 480);
    EXPECT_EQ(geometry->height, 400);
    EXPECT_EQ(geometry->view_width, 480);
    EXPECT_EQ(geometry->view_height, 400);
    EXPECT_EQ(geometry->title, "Murv");
    EXPECT_EQ(geometry->icon_width, 32);  // the default window icon
    EXPECT_EQ(geometry->icon_height, 32);
    EXPECT_FALSE(geometry->resizable);
    EXPECT_TRUE(geometry->hints_fixed);
    EXPECT_EQ(geometry->min_width, 480);
    EXPECT_EQ(geometry->min_height, 400);
    // Move, minimize and close; neither resize (2) nor maximize (16).
    constexpr long MOVE = 4, MINIMIZE = 8, CLOSE = 32;
    // 4 | 8 | 32 is 44; any resize or maximize bit would change the value.
    EXPECT_EQ(geometry->motif_functions, MOVE | MINIMIZE | CLOSE);

    // The page sees the same logical size.
    Result<nlohmann::json> inner = driver.js("return [window.innerWidth, window.innerHeight];");
    ASSERT_TRUE(inner) << inner.error();
    EXPECT_EQ(*inner, nlohmann::json({480, 400}));

    // Keyboard zoom is off: the zoom keys leave the page at its size.
    ASSERT_TRUE(driver.app().run_on_main([&window] {
      GtkWidget* view = GTK_WIDGET(gtk::web_view_of(window));
      gtk_widget_grab_focus(view);
      // Ctrl with plus, equals and keypad plus are each tried as zoom keys.
      for (const guint key : {GDK_KEY_plus, GDK_KEY_equal, GDK_KEY_KP_Add}) {
        gtk_test_widget_send_key(view, key, GDK_CONTROL_MASK);
      }
    }));
    // Runs a script only to let the main loop handle the sent keys before the zoom is read.
    ASSERT_TRUE(driver.wait_until("return true;"));
    Result<double> zoom = driver.app().run_on_main(
        [&window] { return webkit_web_view_get_zoom_level(gtk::web_view_of(window)); });
    EXPECT_EQ(zoom, Result<double>(1.0));
    inner = driver.js("return [window.innerWidth, window.innerHeight];");
    ASSERT_TRUE(inner);
    EXPECT_EQ(*inner, nlohmann::json({480, 400}));

    // Asking for another size changes nothing.
    ASSERT_TRUE(driver.app().run_on_main(
        [&window] { gtk_window_resize(gtk::gtk_window_of(window), 700, 600); }));
    ASSERT_TRUE(driver.wait_until("return true;"));  // let the loop turn
    geometry = driver.app().run_on_main([&window] { return read_geometry(window); });
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->width, 480);
    EXPECT_EQ(geometry->height, 400);
  });
}

// Minimizing does not count as hiding: is_visible stays true until hide().
TEST(WebWindow, VisibilityFollowsShowAndHideAndAMinimizedWindowCountsAsVisible) {
  test::TestApp().run_on_page([](AppDriver& driver) {
    const Window window = driver.main_window();
    EXPECT_EQ(window.is_visible(), Result<bool>(true));
    ASSERT_TRUE(window.hide());
    EXPECT_EQ(window.is_visible(), Result<bool>(false));
    ASSERT_TRUE(window.show());
    EXPECT_EQ(window.is_visible(), Result<bool>(true));
    ASSERT_TRUE(window.minimize());
    EXPECT_EQ(window.is_visible(), Result<bool>(true));
    ASSERT_TRUE(window.unminimize());
    ASSERT_TRUE(window.set_focus());
    EXPECT_EQ(window.is_visible(), Result<bool>(true));
  });
}

TEST(WebWindow, WindowHiddenInTheSetupHookIsNeverShown) {
  test::TestApp app;
  app.builder.setup([](const AppHandle& app) {
    std::optional<Window> window = app.window("main");
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->hide());
  });
  // The page loads all the same; the window stays unmapped until it is shown.
  app.run_on_page([](AppDriver& driver) {
    const Window window = driver.main_window();
    EXPECT_EQ(window.is_visible(), Result<bool>(false));
    // Unmapped shows the hidden window never reached the screen, not just that it was hidden again
    // later.
    Result<bool> mapped = driver.app().run_on_main([&window] {
      return static_cast<bool>(gtk_widget_get_mapped(GTK_WIDGET(gtk::gtk_window_of(window))));
    });
    EXPECT_EQ(mapped, Result<bool>(false));
    ASSERT_TRUE(window.show());
    EXPECT_EQ(window.is_visible(), Result<bool>(true));
  });
}

TEST(WebWindow, CloseRequestCanBeCancelledByTheListener) {
  // Atomics: the driver's thread writes keep_open, and the listener reads it on the main thread.
  std::atomic<bool> keep_open = true;
  std::atomic<int> requests = 0;
  test::TestApp app;
  app.builder.on_window_event([&](const Window& window, WindowEvent& event) {
    if (event.kind() != WindowEventKind::CloseRequested) {
      return;
    }
    ++requests;
    if (keep_open) {
      event.prevent_close();
      EXPECT_TRUE(window.hide());  // the listener runs on the main thread and may act at once
    }
  });
  const int code = app.run_on_page([&](AppDriver& driver) {
    const Window window = driver.main_window();
    // request_close returns after the listener has run, so the window is already hidden when
    // checked.
    ASSERT_TRUE(window.request_close());
    EXPECT_TRUE(driver.app().window("main"));
    EXPECT_EQ(window.is_visible(), Result<bool>(false));
    ASSERT_TRUE(window.show());
    keep_open = false;
    // With keep_open false, the second request closes the window, and it leaves the application's
    // list at once.
    ASSERT_TRUE(window.request_close());
    EXPECT_FALSE(driver.app().window("main"));
    // The window is gone, and with it (being the last) the application's loop.
    EXPECT_FALSE(window.show());
  });
  // Counts both requests: one that was cancelled, one that closed the window.
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(code, 0);
}

TEST(WebWindow, ScreenshotOfTheWindowIsKeptAsAnArtefact) {
  test::TestApp().run_on_page([](AppDriver& driver) {
    const Result<std::pair<int, int>> shot = driver.save_screenshot("desktop-window.png");
    ASSERT_TRUE(shot) << shot.error();
    // The screenshot's size is the window's logical size, 480x400.
    EXPECT_EQ(*shot, std::make_pair(480, 400));
  });
}

}  // namespace
}  // namespace murv::desktop
