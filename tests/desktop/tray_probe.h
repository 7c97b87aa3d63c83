#pragma once

#include <gio/gio.h>

#include <string>
#include <vector>

#include "base/result.h"
#include "tests/support/bus_service.h"

// What a panel sees of the tray icons, read over the test's session bus from the test's thread:
// the items that the fake watcher holds, their StatusNotifierItem properties and their menus.
namespace murv::test {

inline constexpr const char* FAKE_WATCHER = "fake_status_notifier_watcher.py";
inline constexpr const char* WATCHER_NAME = "org.kde.StatusNotifierWatcher";
inline constexpr const char* ITEM_PATH = "/StatusNotifierItem";

// A GVariant reply of one call, or the call's error text.
inline Result<GVariant*> bus_call(const std::string& name, const std::string& path,
                                  const std::string& interface, const std::string& method,
                                  GVariant* parameters) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, name.c_str(), path.c_str(), interface.c_str(),
                                                method.c_str(), parameters, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
  g_object_unref(bus);
  if (reply == nullptr) {
    std::string text = error != nullptr ? error->message : "no reply";
    g_clear_error(&error);
    return fail(text);
  }
  return reply;
}

// A property of an object, unpacked from its variant (the caller unrefs it).
inline Result<GVariant*> bus_property(const std::string& name, const std::string& path,
                                      const std::string& interface, const std::string& property) {
  GVariant* reply = MURV_TRY(bus_call(name, path, "org.freedesktop.DBus.Properties", "Get",
                                      g_variant_new("(ss)", interface.c_str(), property.c_str())));
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  g_variant_unref(reply);
  return value;
}

// The bus names of the items registered with the fake watcher now.
inline std::vector<std::string> registered_items() {
  std::vector<std::string> items;
  Result<GVariant*> value = bus_property(WATCHER_NAME, "/StatusNotifierWatcher", WATCHER_NAME,
                                         "RegisteredStatusNotifierItems");
  if (!value) {
    return items;
  }
  GVariantIter iter;
  g_variant_iter_init(&iter, *value);
  const gchar* name = nullptr;
  while (g_variant_iter_next(&iter, "&s", &name)) {
    items.emplace_back(name);
  }
  g_variant_unref(*value);
  return items;
}

// How many registration calls the fake watcher has had since it started.
inline std::size_t watcher_registrations() {
  Result<GVariant*> reply = bus_call(WATCHER_NAME, "/StatusNotifierWatcher",
                                     "org.murv.test.WatcherLog", "Registrations", nullptr);
  if (!reply) {
    return 0;
  }
  GVariant* list = g_variant_get_child_value(*reply, 0);
  const std::size_t count = g_variant_n_children(list);
  g_variant_unref(list);
  g_variant_unref(*reply);
  return count;
}

inline Result<GVariant*> item_property(const std::string& item, const std::string& property) {
  return bus_property(item, ITEM_PATH, "org.kde.StatusNotifierItem", property);
}

// The text of the item's ToolTip property.
inline Result<std::string> item_tooltip(const std::string& item) {
  GVariant* tooltip = MURV_TRY(item_property(item, "ToolTip"));
  const gchar* title = nullptr;
  g_variant_get_child(tooltip, 2, "&s", &title);
  std::string text = title;
  g_variant_unref(tooltip);
  return text;
}

struct MenuEntry {
  int id = 0;
  std::string label;
  bool enabled = true;
};

// The top level of the item's menu, as com.canonical.dbusmenu's GetLayout gives it.
inline Result<std::vector<MenuEntry>> item_menu(const std::string& item) {
  GVariant* path = MURV_TRY(item_property(item, "Menu"));
  const std::string menu_path = g_variant_get_string(path, nullptr);
  g_variant_unref(path);
  const gchar* no_names[] = {nullptr};
  GVariant* reply = MURV_TRY(bus_call(item, menu_path, "com.canonical.dbusmenu", "GetLayout",
                                      g_variant_new("(ii^as)", 0, -1, no_names)));
  GVariant* layout = g_variant_get_child_value(reply, 1);
  GVariant* children = g_variant_get_child_value(layout, 2);
  std::vector<MenuEntry> entries;
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    MenuEntry entry;
    GVariant* properties = nullptr;
    g_variant_get(child, "(i@a{sv}@av)", &entry.id, &properties, nullptr);
    const gchar* label = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &label)) {
      entry.label = label;
    }
    gboolean enabled = TRUE;
    if (g_variant_lookup(properties, "enabled", "b", &enabled)) {
      entry.enabled = enabled != FALSE;
    }
    entries.push_back(entry);
    g_variant_unref(properties);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(layout);
  g_variant_unref(reply);
  return entries;
}

// Clicks the menu entry `id` of the item, as a panel does.
inline Result<void> click_menu_entry(const std::string& item, int id) {
  GVariant* path = MURV_TRY(item_property(item, "Menu"));
  const std::string menu_path = g_variant_get_string(path, nullptr);
  g_variant_unref(path);
  GVariant* reply =
      MURV_TRY(bus_call(item, menu_path, "com.canonical.dbusmenu", "Event",
                        g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u)));
  g_variant_unref(reply);
  return {};
}

// Calls one of the item's click methods (Activate, ContextMenu, SecondaryActivate).
inline Result<void> click_item(const std::string& item, const std::string& method) {
  GVariant* reply = MURV_TRY(
      bus_call(item, ITEM_PATH, "org.kde.StatusNotifierItem", method, g_variant_new("(ii)", 0, 0)));
  g_variant_unref(reply);
  return {};
}

}  // namespace murv::test
