#include "desktop/gtk/tray_item.h"

#include <unistd.h>

#include <utility>

#include <libdbusmenu-glib/menuitem.h>

#include "desktop/gtk/app_core.h"
#include "desktop/gtk/status_notifier.h"

namespace murv::desktop::gtk {
namespace {

// Builds the protocol's a(iiay) list as a floating variant: one entry of width, height and ARGB32
// bytes in network order, or an empty list when there is no image.
GVariant* pixmaps(const std::optional<TrayImage>& image) {
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(iiay)"));
  if (image) {
    const std::vector<unsigned char> argb = image->argb32_network_order();
    // The fixed array copies argb, so the local vector may go when the function returns.
    g_variant_builder_add(
        &list, "(ii@ay)", static_cast<gint32>(image->width), static_cast<gint32>(image->height),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  return g_variant_builder_end(&list);
}

}  // namespace

// For example, pid 4242 and number 3 give the prefix followed by "4242-3", with menu path
// "/MenuBar/3". The number keeps items of one process apart, and the pid keeps processes apart.
TrayItem::TrayItem(AppCore& core, std::string id, unsigned number,
                   TrayIconBuilder::Properties properties, std::weak_ptr<TrayIcon> handle)
    : core_(core),
      id_(std::move(id)),
      properties_(std::move(properties)),
      handle_(std::move(handle)),
      bus_name_(std::string(SNI_NAME_PREFIX) + std::to_string(::getpid()) + "-" +
                std::to_string(number)),
      menu_path_("/MenuBar/" + std::to_string(number)) {}

// The watch is dropped first so that no watcher callback reaches a half-destroyed item, then the
// name, the menu, and finally the connection reference taken by attach. Each step is guarded
// because attach may never have run or may have got a null connection.
TrayItem::~TrayItem() {
  if (watcher_watch_ != 0) {
    g_bus_unwatch_name(watcher_watch_);
  }
  if (name_owner_ != 0) {
    g_bus_unown_name(name_owner_);
  }
  if (menu_server_ != nullptr) {
    // Letting the server go takes its object off the bus and releases the menu with its items.
    g_object_unref(menu_server_);
  }
  if (connection_ != nullptr) {
    g_object_unref(connection_);
  }
}

void TrayItem::attach(GDBusConnection* connection) {
  if (connection == nullptr) {
    show_fallback();
    return;
  }
  // This reference is held until the destructor, and emit treats a null connection_ as not on the
  // bus.
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  export_menu();
  // With DO_NOT_QUEUE, a request for a taken name fails instead of waiting; no callbacks are
  // given, so the outcome is not observed.
  name_owner_ = g_bus_own_name_on_connection(connection_, bus_name_.c_str(),
                                             G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE, nullptr, nullptr,
                                             nullptr, nullptr);
  // The watcher's appearance (also its first one) registers the item; its absence shows the
  // stand-in. The first answer comes from the main loop, after the name request went out.
  watcher_watch_ = g_bus_watch_name_on_connection(
      connection_, std::string(WATCHER_NAME).c_str(), G_BUS_NAME_WATCHER_FLAGS_NONE,
      on_watcher_appeared, on_watcher_vanished, this, nullptr);
}

void TrayItem::export_menu() {
  // Each item has its own menu path, so menus of several items on one connection do not collide.
  menu_server_ = dbusmenu_server_new(menu_path_.c_str());
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  if (properties_.menu) {
    for (const TrayMenuItem& entry : properties_.menu->items()) {
      DbusmenuMenuitem* item = dbusmenu_menuitem_new();
      dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL, entry.text().c_str());
      dbusmenu_menuitem_property_set_bool(item, DBUSMENU_MENUITEM_PROP_ENABLED, entry.enabled());
      // The item keeps its text id beside the number that dbusmenu gives it.
      g_object_set_data_full(G_OBJECT(item), "murv-id", g_strdup(entry.id().c_str()), g_free);
      g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                       G_CALLBACK(+[](DbusmenuMenuitem* activated, guint, gpointer self) {
                         const auto* id = static_cast<const char*>(
                             g_object_get_data(G_OBJECT(activated), "murv-id"));
                         static_cast<TrayItem*>(self)->deliver_menu(id != nullptr ? id : "");
                       }),
                       this);
      dbusmenu_menuitem_child_append(root, item);
      // child_append holds its own reference to the child, so the local one is dropped here, and
      // the same goes for root after set_root.
      g_object_unref(item);
    }
  }
  dbusmenu_server_set_root(menu_server_, root);
  g_object_unref(root);
}

void TrayItem::on_watcher_appeared(GDBusConnection* connection, const gchar*, const gchar*,
                                   gpointer data) {
  auto* self = static_cast<TrayItem*>(data);
  self->fallback_.reset();
  // This call is fire-and-forget, with no reply callback and the default timeout, so a failed
  // registration goes unnoticed. It runs on every appearance, so a restarted watcher gets the item
  // again.
  g_dbus_connection_call(connection, std::string(WATCHER_NAME).c_str(),
                         std::string(WATCHER_PATH).c_str(), std::string(WATCHER_INTERFACE).c_str(),
                         "RegisterStatusNotifierItem",
                         g_variant_new("(s)", self->bus_name_.c_str()), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
}

void TrayItem::on_watcher_vanished(GDBusConnection*, const gchar*, gpointer data) {
  static_cast<TrayItem*>(data)->show_fallback();
}

void TrayItem::show_fallback() {
  if (fallback_) {
    return;
  }
  fallback_ = std::make_unique<StatusIconFallback>(
      properties_.menu, properties_.menu_on_left_click,
      StatusIconFallback::Handlers{[this](const TrayIconEvent& event) { deliver(event); },
                                   [this](const std::string& id) { deliver_menu(id); }});
  fallback_->set_image(properties_.image);
  fallback_->set_tooltip(properties_.tooltip);
}

void TrayItem::set_image(std::optional<TrayImage> image) {
  properties_.image = std::move(image);
  if (fallback_) {
    fallback_->set_image(properties_.image);
  }
  emit("NewIcon");
}

void TrayItem::set_tooltip(std::string text) {
  properties_.tooltip = std::move(text);
  if (fallback_) {
    fallback_->set_tooltip(properties_.tooltip);
  }
  emit("NewToolTip");
}

void TrayItem::emit(const char* signal) {
  if (connection_ == nullptr) {
    return;
  }
  // A null destination broadcasts the signal, which carries no arguments.
  g_dbus_connection_emit_signal(connection_, nullptr, std::string(SNI_PATH).c_str(),
                                std::string(SNI_INTERFACE).c_str(), signal, nullptr, nullptr);
}

// Each call returns a new floating variant, or nullptr for a name not handled here. The icon is
// sent only as pixmaps, so the icon-name properties are empty strings.
GVariant* TrayItem::property(const std::string& name) const {
  if (name == "Category") {
    return g_variant_new_string("ApplicationStatus");
  }
  if (name == "Id") {
    return g_variant_new_string(core_.context.identifier.c_str());
  }
  if (name == "Title") {
    return g_variant_new_string(core_.context.product_name.c_str());
  }
  if (name == "Status") {
    return g_variant_new_string("Active");
  }
  if (name == "WindowId") {
    return g_variant_new_int32(0);
  }
  if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName" ||
      name == "AttentionMovieName" || name == "IconThemePath") {
    return g_variant_new_string("");
  }
  if (name == "IconPixmap") {
    return pixmaps(properties_.image);
  }
  if (name == "OverlayIconPixmap" || name == "AttentionIconPixmap") {
    return pixmaps(std::nullopt);
  }
  if (name == "ToolTip") {
    // The ToolTip tuple is icon name, pixmaps, title and description; only the title carries the
    // text.
    return g_variant_new("(s@a(iiay)ss)", "", pixmaps(std::nullopt), properties_.tooltip.c_str(),
                         "");
  }
  if (name == "ItemIsMenu") {
    // When true, the panel is asked to open the menu on a primary click instead of calling
    // Activate.
    return g_variant_new_boolean(properties_.menu_on_left_click);
  }
  if (name == "Menu") {
    return g_variant_new_object_path(menu_path_.c_str());
  }
  return nullptr;
}

void TrayItem::call(const std::string& method) {
  if (method == "Activate") {
    // A panel reports a left click once; the icon's handler hears it as a press and a release.
    deliver({TrayEventKind::Click, MouseButton::Left, ButtonState::Pressed});
    deliver({TrayEventKind::Click, MouseButton::Left, ButtonState::Released});
  } else if (method == "SecondaryActivate") {
    // SecondaryActivate arrives as a single middle-button release.
    deliver({TrayEventKind::Click, MouseButton::Middle, ButtonState::Released});
  } else if (method == "ContextMenu") {
    // The panel opens the exported menu itself.
    deliver({TrayEventKind::Click, MouseButton::Right, ButtonState::Released});
  }
}

// Nothing is delivered once the handle has expired or when there is no handler. A counter rather
// than a flag keeps nested deliveries counted, so delivering() stays true while any handler runs.
void TrayItem::deliver(const TrayIconEvent& event) {
  const std::shared_ptr<TrayIcon> icon = handle_.lock();
  if (icon && properties_.icon_handler) {
    ++delivering_;
    properties_.icon_handler(*icon, event);
    --delivering_;
  }
}

void TrayItem::deliver_menu(const std::string& id) {
  if (properties_.menu_handler) {
    ++delivering_;
    // The menu handler gets an application handle, not the icon, so it runs even after the icon's
    // handle has expired; shared_from_this requires the core to be held by a shared_ptr.
    properties_.menu_handler(AppHandle(core_.shared_from_this()), TrayMenuEvent{id});
    --delivering_;
  }
}

}  // namespace murv::desktop::gtk
