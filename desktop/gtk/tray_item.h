#pragma once

#include <memory>
#include <string>

#include <gio/gio.h>
#include <libdbusmenu-glib/server.h>

#include "desktop/gtk/status_icon_fallback.h"
#include "desktop/tray_icon.h"

namespace murv::desktop::gtk {

// One tray icon on the main thread. On the session bus it is a StatusNotifierItem under a bus
// name of its own, with its menu exported by libdbusmenu-glib, and it registers with every
// StatusNotifierWatcher that appears (so a panel that restarts gets it back). While no watcher is
// on the bus, or there is no bus, a GtkStatusIcon stands in for it.
class TrayItem {
 public:
  TrayItem(AppCore& core, std::string id, unsigned number, TrayIconBuilder::Properties properties,
           std::weak_ptr<TrayIcon> handle);
  ~TrayItem();
  TrayItem(const TrayItem&) = delete;
  TrayItem& operator=(const TrayItem&) = delete;

  // Puts the item on the bus; none means the bus cannot be had, and the stand-in is shown.
  void attach(GDBusConnection* connection);

  void set_image(std::optional<TrayImage> image);
  void set_tooltip(std::string text);

  // The StatusNotifierItem's calls, routed here by TrayArea.
  [[nodiscard]] GVariant* property(const std::string& name) const;
  void call(const std::string& method);

  [[nodiscard]] const std::string& bus_name() const { return bus_name_; }
  // Whether one of the item's handlers is running.
  [[nodiscard]] bool delivering() const { return delivering_ > 0; }
  [[nodiscard]] GtkStatusIcon* status_icon() const {
    return fallback_ ? fallback_->status_icon() : nullptr;
  }

 private:
  static void on_watcher_appeared(GDBusConnection* connection, const gchar* name,
                                  const gchar* owner, gpointer self);
  static void on_watcher_vanished(GDBusConnection* connection, const gchar* name, gpointer self);
  void show_fallback();
  void emit(const char* signal);
  void deliver(const TrayIconEvent& event);
  void deliver_menu(const std::string& id);
  void export_menu();

  AppCore& core_;
  std::string id_;
  TrayIconBuilder::Properties properties_;
  std::weak_ptr<TrayIcon> handle_;
  std::string bus_name_;
  std::string menu_path_;
  GDBusConnection* connection_ = nullptr;
  guint name_owner_ = 0;
  guint watcher_watch_ = 0;
  DbusmenuServer* menu_server_ = nullptr;
  std::unique_ptr<StatusIconFallback> fallback_;
  int delivering_ = 0;
};

}  // namespace murv::desktop::gtk
