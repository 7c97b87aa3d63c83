#include "desktop/gtk/web_window.h"

#include <cstdio>
#include <span>

#include "base/platform/system.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/bridge_text.h"
#include "desktop/window.h"
#include "desktop/window_event.h"

namespace murv::embedded {
extern const std::span<const unsigned char> desktop_bridge_script;
}

namespace murv::desktop::gtk {
namespace {

// A literal, so that data() is also a terminated C string for WebKit.
constexpr std::string_view MESSAGE_CHANNEL = "murv";

std::string bridge_script() {
  const auto bytes = murv::embedded::desktop_bridge_script;
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

Result<std::unique_ptr<WebWindow>> WebWindow::create(AppCore& core,
                                                     const config::WindowConfig& config) {
  if (config.label.empty()) {
    return fail(std::string(NO_WINDOW_LABEL_TEXT));
  }
  std::unique_ptr<WebWindow> window(new WebWindow(core, config));
  window->build_widgets();
  window->connect_signals();
  webkit_web_view_load_uri(window->view_, (core.origin->origin() + "/" + config.url).c_str());
  return window;
}

void WebWindow::build_widgets() {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  g_object_ref_sink(window_);
  GtkWindow* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, config_.title.c_str());
  gtk_window_set_resizable(window, config_.resizable);
  gtk_window_set_decorated(window, config_.decorations);
  gtk_window_set_deletable(window, config_.closable);
  gtk_window_set_skip_taskbar_hint(window, config_.skip_taskbar);
  gtk_window_set_keep_above(window, config_.always_on_top);
  gtk_window_set_focus_on_map(window, config_.focus);
  gtk_window_set_position(window, config_.center ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  if (config_.maximized) {
    gtk_window_maximize(window);
  }
  if (config_.fullscreen) {
    gtk_window_fullscreen(window);
  }
  if (const auto& icon = core_.context.default_window_icon; icon && !icon->rgba.empty()) {
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(
        icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon->width),
        static_cast<int>(icon->height), static_cast<int>(icon->width * 4), nullptr, nullptr);
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }

  content_ = webkit_user_content_manager_new();
  // User-script patterns name no port: the bridge goes into pages of the loopback host, and the
  // native side checks each call's page against the exact origin (port included).
  const char* allow_list[] = {"http://127.0.0.1/*", nullptr};
  if (core_.context.global_bridge) {
    WebKitUserScript* script =
        webkit_user_script_new(bridge_script().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
  }

  // The page is one small document: drawing it on the processor spares the page process the GL
  // stack (some 60 MiB under a software GL), and draws the same.
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
      "enable-back-forward-navigation-gestures", FALSE, "media-playback-requires-user-gesture",
      FALSE, "hardware-acceleration-policy", WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER, nullptr);
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", core_.web_context,
                                       "user-content-manager", content_, "settings", settings,
                                       "website-policies", policies, nullptr));
  g_object_ref_sink(view_);
  g_object_unref(settings);
  g_object_unref(policies);

  // The page decides the window's size: a fixed window is exactly its page's size.
  gtk_widget_set_size_request(GTK_WIDGET(view_), static_cast<int>(config_.width),
                              static_cast<int>(config_.height));
  if (config_.resizable) {
    gtk_widget_set_size_request(GTK_WIDGET(view_), -1, -1);
    gtk_window_set_default_size(window, static_cast<int>(config_.width),
                                static_cast<int>(config_.height));
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));
}

void WebWindow::connect_signals() {
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "realize", G_CALLBACK(on_realize), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  // The page has no use for the engine's context menu (reload, inspect) or for any permission
  // (notifications, location, media capture): refuse them all.
  g_signal_connect(view_, "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  g_signal_connect(
      view_, "permission-request",
      G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request, gpointer) -> gboolean {
        webkit_permission_request_deny(request);
        return TRUE;
      }),
      nullptr);
  // A crashed page process leaves an empty window; load the page again.
  g_signal_connect(
      view_, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer) {
        if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
          webkit_web_view_reload(view);
        }
      }),
      nullptr);
  // For measuring the start-up from outside: with MURV_REPORT_LOAD set, each finished page load
  // is written to the standard error stream.
  if (platform::env_text("MURV_REPORT_LOAD")) {
    g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  }
  const std::string signal = "script-message-received::" + std::string(MESSAGE_CHANNEL);
  g_signal_connect(content_, signal.c_str(), G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler(content_, MESSAGE_CHANNEL.data());
}

WebWindow::~WebWindow() {
  if (content_ != nullptr) {
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler(content_, MESSAGE_CHANNEL.data());
    g_object_unref(content_);
  }
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_unref(view_);
  }
  if (window_ != nullptr) {
    g_signal_handlers_disconnect_by_data(window_, this);
    if (!destroyed_) {
      gtk_widget_destroy(window_);
    }
    g_object_unref(window_);
  }
}

void WebWindow::present_initially() {
  if (presented_ || hidden_before_presented_ || !config_.visible) {
    return;
  }
  show();
}

void WebWindow::show() {
  presented_ = true;
  gtk_widget_show(window_);
  if (config_.focus) {
    gtk_window_present(GTK_WINDOW(window_));
  }
}

void WebWindow::hide() {
  if (!presented_) {
    hidden_before_presented_ = true;
  }
  gtk_widget_hide(window_);
}

void WebWindow::minimize() {
  gtk_window_iconify(GTK_WINDOW(window_));
}

void WebWindow::unminimize() {
  gtk_window_deiconify(GTK_WINDOW(window_));
}

void WebWindow::focus() {
  presented_ = true;
  gtk_window_present(GTK_WINDOW(window_));
}

bool WebWindow::is_visible() const {
  return gtk_widget_get_visible(window_);
}

void WebWindow::request_close() {
  // The same path as the close button's delete event, but at once rather than through the event
  // queue, so that the caller knows the outcome when the call returns.
  if (!on_delete(window_, nullptr, this)) {
    gtk_widget_destroy(window_);  // this object is gone afterwards
  }
}

bool WebWindow::shows_app_origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  return uri != nullptr && core_.origin->contains(uri);
}

void WebWindow::deliver(const std::string& message) {
  if (!shows_app_origin()) {
    return;
  }
  // The same function body for every message, the message its argument: a script of its own for
  // each answer would be a new source that the page's engine compiles and keeps.
  GVariantBuilder arguments;
  g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&arguments, "{sv}", BRIDGE_RECEIVER_ARGUMENT.data(),
                        g_variant_new_string(message.c_str()));
  GVariant* packed = g_variant_ref_sink(g_variant_builder_end(&arguments));
  webkit_web_view_call_async_javascript_function(
      view_, BRIDGE_RECEIVER.data(), static_cast<gssize>(BRIDGE_RECEIVER.size()), packed, nullptr,
      nullptr, nullptr, nullptr, nullptr);
  g_variant_unref(packed);
}

void WebWindow::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_FINISHED) {
    const auto& window = *static_cast<WebWindow*>(self);
    std::fprintf(stderr, "murv: page loaded in window %s: %s\n", window.label().c_str(),
                 webkit_web_view_get_uri(view));
  }
}

gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto& window = *static_cast<WebWindow*>(self);
  WindowEvent event(WindowEventKind::CloseRequested);
  if (const auto& listener = window.core_.parts.window_events) {
    listener(Window(window.core_.shared_from_this(), window.label()), event);
  }
  return event.close_prevented() ? TRUE : FALSE;
}

void WebWindow::on_destroy(GtkWidget*, gpointer self) {
  auto& window = *static_cast<WebWindow*>(self);
  window.destroyed_ = true;
  // The core drops this object; nothing of it may be touched after the call.
  window.core_.window_closed(window.label());
}

void WebWindow::on_realize(GtkWidget* widget, gpointer self) {
  const auto& config = static_cast<WebWindow*>(self)->config_;
  GdkWindow* gdk_window = gtk_widget_get_window(widget);
  // Tell the window manager which of its controls apply, so that a fixed window offers neither
  // resizing nor maximizing.
  int functions = GDK_FUNC_MOVE;
  int decorations = GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU;
  if (config.resizable) {
    functions |= GDK_FUNC_RESIZE;
    decorations |= GDK_DECOR_RESIZEH;
  }
  if (config.minimizable) {
    functions |= GDK_FUNC_MINIMIZE;
    decorations |= GDK_DECOR_MINIMIZE;
  }
  if (config.maximizable) {
    functions |= GDK_FUNC_MAXIMIZE;
    decorations |= GDK_DECOR_MAXIMIZE;
  }
  if (config.closable) {
    functions |= GDK_FUNC_CLOSE;
  }
  gdk_window_set_functions(gdk_window, static_cast<GdkWMFunction>(functions));
  if (config.decorations) {
    gdk_window_set_decorations(gdk_window, static_cast<GdkWMDecoration>(decorations));
  }
}

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  auto& window = *static_cast<WebWindow*>(self);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // The window shows only the app origin: a navigation anywhere else goes nowhere.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && window.core_.origin->contains(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // Links and scripts open no windows.
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

void WebWindow::on_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                           gpointer self) {
  auto& window = *static_cast<WebWindow*>(self);
  // Only the app origin's own page may call; the bridge sends every call as one JSON text.
  if (!window.shows_app_origin()) {
    return;
  }
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) {
    return;
  }
  char* text = jsc_value_to_string(value);
  window.core_.page_call(window, text);
  g_free(text);
}

}  // namespace murv::desktop::gtk
