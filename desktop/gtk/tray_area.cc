/*
 * Serves tray items over the StatusNotifierItem protocol on the session bus. add keeps a TrayItem
 * under its id and, the first time, asks for the bus asynchronously; items added before the answer
 * are attached when it arrives. One object at SNI_PATH serves every item. Each call on it is
 * routed by its destination bus name, or else to the newest item. Property reads are answered from
 * the item, and any other method is answered at once and then passed to the item. The path is
 * unregistered when the last item goes and registered again by a later add.
 */
#include "desktop/gtk/tray_area.h"

#include <utility>

#include "desktop/gtk/app_core.h"
#include "desktop/gtk/status_notifier.h"

namespace murv::desktop::gtk {
namespace {

// register_path registers the first interface of this node.
constexpr std::string_view SNI_INTROSPECTION = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconThemePath" type="s" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionMovieName" type="s" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/><arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewAttentionIcon"/>
    <signal name="NewOverlayIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// GetAll reports exactly these names, in this order; they match the sixteen properties of the XML
// above.
constexpr const char* PROPERTY_NAMES[] = {"Category",
                                          "Id",
                                          "Title",
                                          "Status",
                                          "WindowId",
                                          "IconThemePath",
                                          "IconName",
                                          "IconPixmap",
                                          "OverlayIconName",
                                          "OverlayIconPixmap",
                                          "AttentionIconName",
                                          "AttentionIconPixmap",
                                          "AttentionMovieName",
                                          "ToolTip",
                                          "ItemIsMenu",
                                          "Menu"};

// get_property and set_property stay null, so GDBus sends org.freedesktop.DBus.Properties calls to
// method_call, which register_path fills in.
const GDBusInterfaceVTable VTABLE = {
    .method_call = nullptr, .get_property = nullptr, .set_property = nullptr, .padding = {}};

}  // namespace

TrayArea::TrayArea(AppCore& core) : core_(core) {}

TrayArea::~TrayArea() {
  // Items go before the path and the connection that they were attached to.
  items_.clear();
  unregister_path();
  if (connection_ != nullptr) {
    g_object_unref(connection_);
  }
}

// Reads the next number without advancing it; add does the advancing. With next_number_ at 3 this
// gives "tray-3", and the next add takes number 3.
std::string TrayArea::next_id() {
  return "tray-" + std::to_string(next_number_);
}

std::string TrayArea::add(TrayIconBuilder::Properties properties, std::weak_ptr<TrayIcon> handle,
                          const std::string& id) {
  const unsigned number = next_number_++;
  auto item =
      std::make_unique<TrayItem>(core_, id, number, std::move(properties), std::move(handle));
  TrayItem& added = *item;
  items_.emplace(id, std::move(item));
  newest_ = id;
  // Once the bus has answered, a new item is attached at once. While the question is still open it
  // waits for connected. Only the first add asks.
  if (bus_answered_) {
    register_path();
    // connection_ is null here when the bus could not be had; register_path then does nothing and
    // the item is attached to null.
    added.attach(connection_);
  } else if (!bus_asked_) {
    bus_asked_ = true;
    // The callback holds only a weak reference: the application may end before the bus answers.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus,
              new std::weak_ptr<AppCore>(core_.weak_from_this()));
  }
  return id;
}

void TrayArea::on_bus(GObject*, GAsyncResult* result, gpointer data) {
  // Owns the heap weak_ptr from add and frees it on every path out.
  std::unique_ptr<std::weak_ptr<AppCore>> weak(static_cast<std::weak_ptr<AppCore>*>(data));
  // The error is dropped; a failure reaches connected as a null connection.
  GDBusConnection* connection = g_bus_get_finish(result, nullptr);
  const std::shared_ptr<AppCore> core = weak->lock();
  // The application or its tray may be gone before the bus answers.
  if (core && core->tray) {
    core->tray->connected(connection);
  }
  // g_bus_get_finish hands over a reference; connected takes its own, so this one is released.
  if (connection != nullptr) {
    g_object_unref(connection);
  }
}

void TrayArea::connected(GDBusConnection* connection) {
  // Set even on failure, so later adds neither ask again nor wait.
  bus_answered_ = true;
  if (connection != nullptr) {
    connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
    register_path();
  }
  for (auto& [id, item] : items_) {
    item->attach(connection_);
  }
}

void TrayArea::register_path() {
  // One registration serves all items.
  if (connection_ == nullptr || registration_ != 0) {
    return;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(SNI_INTROSPECTION.data(), nullptr);
  GDBusInterfaceVTable vtable = VTABLE;
  vtable.method_call = on_method_call;
  registration_ =
      g_dbus_connection_register_object(connection_, std::string(SNI_PATH).c_str(),
                                        node->interfaces[0], &vtable, this, nullptr, nullptr);
  // The registration keeps its own reference to the interface info, so the node can be released
  // here.
  g_dbus_node_info_unref(node);
}

void TrayArea::unregister_path() {
  if (registration_ != 0) {
    g_dbus_connection_unregister_object(connection_, registration_);
    registration_ = 0;
  }
}

void TrayArea::remove(const std::string& id) {
  // extract takes the item out of the map at once, so find and item_for no longer return it while
  // its destruction is deferred.
  auto node = items_.extract(id);
  if (node.empty()) {
    return;
  }
  if (node.mapped()->delivering()) {
    // Removed from inside one of its own handlers: the item goes once the handler has returned.
    core_.queue->push([item = std::move(node.mapped())]() mutable { item.reset(); });
  } else {
    node.mapped().reset();
  }
  // Resetting registration_ to 0 lets a later add register the path again.
  if (items_.empty()) {
    unregister_path();
  }
}

TrayItem* TrayArea::find(std::string_view id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second.get();
}

// A destination that matches no item, or a null one, falls to newest_; if that item was removed,
// find returns null and the call gets UnknownObject.
TrayItem* TrayArea::item_for(const char* destination) const {
  if (destination != nullptr) {
    for (const auto& [id, item] : items_) {
      if (item->bus_name() == destination) {
        return item.get();
      }
    }
  }
  // A call to the connection's unique name goes to the newest item.
  return find(newest_);
}

void TrayArea::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                              const gchar* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer data) {
  const auto* self = static_cast<TrayArea*>(data);
  const char* destination =
      g_dbus_message_get_destination(g_dbus_method_invocation_get_message(invocation));
  TrayItem* item = self->item_for(destination);
  if (item == nullptr) {
    g_dbus_method_invocation_return_dbus_error(
        invocation, "org.freedesktop.DBus.Error.UnknownObject", "no such tray item");
    return;
  }
  const std::string_view called(interface);
  if (called == "org.freedesktop.DBus.Properties" && std::string_view(method) == "Get") {
    const gchar* name = nullptr;
    // The first string, the interface name, is not read; any property is looked up by name alone.
    g_variant_get(parameters, "(&s&s)", nullptr, &name);
    GVariant* value = item->property(name);
    // An unknown name is refused, with the name as the error's text.
    if (value == nullptr) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.UnknownProperty", name);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    return;
  }
  if (called == "org.freedesktop.DBus.Properties" && std::string_view(method) == "GetAll") {
    GVariantBuilder all;
    g_variant_builder_init(&all, G_VARIANT_TYPE("a{sv}"));
    // Each name of PROPERTY_NAMES goes into the a{sv} dictionary with the item's value for it.
    for (const char* name : PROPERTY_NAMES) {
      g_variant_builder_add(&all, "{sv}", name, item->property(name));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{sv})", &all));
    return;
  }
  // Any other Properties method, such as Set, is refused.
  if (called == "org.freedesktop.DBus.Properties") {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.PropertyReadOnly",
                                               "the tray item's properties are read-only");
    return;
  }
  // Answered before the handler runs: the handler may take a while (a window to show).
  g_dbus_method_invocation_return_value(invocation, nullptr);
  // Only the method's name reaches the item; the coordinates or scroll delta in parameters are not
  // passed on, and the interface is not checked.
  item->call(method);
}

}  // namespace murv::desktop::gtk
