#pragma once

#include <map>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "desktop/gtk/tray_item.h"
#include "desktop/tray_icon.h"

namespace murv::desktop::gtk {

// The application's tray icons, on the main thread. The items share the session bus connection
// and the one object path of the StatusNotifierItem protocol; a call on that path reaches the
// item whose bus name it was sent to. The connection is had without blocking: items made before
// it is there are put on the bus when it comes.
class TrayArea {
 public:
  explicit TrayArea(AppCore& core);
  ~TrayArea();
  TrayArea(const TrayArea&) = delete;
  TrayArea& operator=(const TrayArea&) = delete;

  // Makes an item for `handle`, under a new identifier, which it returns.
  std::string add(TrayIconBuilder::Properties properties, std::weak_ptr<TrayIcon> handle,
                  const std::string& id);
  void remove(const std::string& id);
  [[nodiscard]] TrayItem* find(std::string_view id) const;
  [[nodiscard]] std::string next_id();

 private:
  static void on_bus(GObject* source, GAsyncResult* result, gpointer core);
  void connected(GDBusConnection* connection);
  void register_path();
  void unregister_path();
  static void on_method_call(GDBusConnection* connection, const gchar* sender, const gchar* path,
                             const gchar* interface, const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);
  [[nodiscard]] TrayItem* item_for(const char* destination) const;

  AppCore& core_;
  unsigned next_number_ = 1;
  bool bus_asked_ = false;
  bool bus_answered_ = false;
  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  // By identifier; the order of identifiers is the order of making.
  std::map<std::string, std::unique_ptr<TrayItem>, std::less<>> items_;
  std::string newest_;
};

}  // namespace murv::desktop::gtk
