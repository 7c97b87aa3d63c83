#pragma once

#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "base/result.h"
#include "config/window_config.h"

namespace murv::desktop {
struct AppCore;
}

namespace murv::desktop::gtk {

// One window of the application: a GTK window around a web view that shows a page of the app
// origin. Lives on the main thread; AppCore owns it from creation until the window has closed.
class WebWindow {
 public:
  [[nodiscard]] static Result<std::unique_ptr<WebWindow>> create(
      AppCore& core, const config::WindowConfig& config);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  [[nodiscard]] const std::string& label() const { return config_.label; }
  [[nodiscard]] const config::WindowConfig& config() const { return config_; }
  [[nodiscard]] GtkWindow* gtk_window() const { return GTK_WINDOW(window_); }
  [[nodiscard]] WebKitWebView* web_view() const { return view_; }

  // Shows the window for the first time after the setup hook, unless it was hidden there or is
  // not visible by configuration.
  void present_initially();
  void show();
  void hide();
  void minimize();
  void unminimize();
  void focus();
  [[nodiscard]] bool is_visible() const;
  void request_close();

  // Whether the web view shows a page of the app origin now.
  [[nodiscard]] bool shows_app_origin() const;
  // Hands the bridge's `message` (see bridge_text.h) to the page, when the page is one of the app
  // origin.
  void deliver(const std::string& message);

 private:
  WebWindow(AppCore& core, config::WindowConfig config) : core_(core), config_(std::move(config)) {}
  void build_widgets();
  void connect_signals();

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_realize(GtkWidget*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void on_message(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  AppCore& core_;
  config::WindowConfig config_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  bool presented_ = false;
  bool hidden_before_presented_ = false;
  bool destroyed_ = false;
};

}  // namespace murv::desktop::gtk
