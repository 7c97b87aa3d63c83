/*
 * Shows a tray icon through GtkStatusIcon and, when a menu is given, a GTK menu of labelled items,
 * and turns GTK's button signals into calls of the caller's handlers. A press reports Click or
 * DoubleClick with Pressed. A release reports Click with Released and may then pop up the menu.
 * Each menu item carries a heap MenuEntry that points into handlers_, and GTK frees it when that
 * signal connection goes. The icon's signals carry this object as their data, so the destructor
 * disconnects them before it lets the icon go.
 */
#include "desktop/gtk/status_icon_fallback.h"

#include <utility>

// GtkStatusIcon is deprecated in GTK 3, but it is the one way to reach an XEmbed system tray.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace murv::desktop::gtk {
namespace {

// Only the primary, middle and secondary buttons map to a MouseButton. Any other, such as button
// 8, yields nullopt, and both signal handlers then return FALSE so that GTK goes on handling the
// event.
std::optional<MouseButton> button_of(const GdkEventButton* event) {
  switch (event->button) {
    case GDK_BUTTON_PRIMARY:
      return MouseButton::Left;
    case GDK_BUTTON_MIDDLE:
      return MouseButton::Middle;
    case GDK_BUTTON_SECONDARY:
      return MouseButton::Right;
    default:
      return std::nullopt;
  }
}

// Data of one item's activate handler. The handler pointer points into the owning object's
// handlers_, so an entry is only sound while that object lives; the destructor destroys menu_,
// which frees the entries through the destroy notify.
struct MenuEntry {
  std::string id;
  std::function<void(const std::string&)>* handler;
};

}  // namespace

StatusIconFallback::StatusIconFallback(const std::optional<TrayMenu>& menu, bool menu_on_left_click,
                                       Handlers handlers)
    : menu_on_left_click_(menu_on_left_click), handlers_(std::move(handlers)) {
  icon_ = gtk_status_icon_new();
  g_signal_connect(icon_, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(icon_, "button-release-event", G_CALLBACK(on_release), this);
  if (menu) {
    menu_ = gtk_menu_new();
    // Sinks the floating reference so that this object owns the menu; the unref after
    // gtk_widget_destroy in the destructor balances it.
    g_object_ref_sink(menu_);
    for (const TrayMenuItem& item : menu->items()) {
      GtkWidget* widget = gtk_menu_item_new_with_label(item.text().c_str());
      gtk_widget_set_sensitive(widget, item.enabled());
      // Freed by the destroy notify passed below, once the connection ends with the widget.
      auto* entry = new MenuEntry{item.id(), &handlers_.menu_event};
      g_signal_connect_data(
          widget, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
            const auto* entry = static_cast<MenuEntry*>(data);
            // The handler is tested at activation time, so an empty menu_event makes a click on
            // the item do nothing.
            if (*entry->handler) {
              (*entry->handler)(entry->id);
            }
          }),
          entry, [](gpointer data, GClosure*) { delete static_cast<MenuEntry*>(data); },
          GConnectFlags{});
      gtk_menu_shell_append(GTK_MENU_SHELL(menu_), widget);
    }
    gtk_widget_show_all(menu_);
  }
  gtk_status_icon_set_visible(icon_, TRUE);
}

StatusIconFallback::~StatusIconFallback() {
  // Disconnected first: the handlers receive this object as data, and the icon is reachable
  // through status_icon(), so it may live on after this object.
  g_signal_handlers_disconnect_by_data(icon_, this);
  gtk_status_icon_set_visible(icon_, FALSE);
  g_object_unref(icon_);
  if (menu_ != nullptr) {
    gtk_widget_destroy(menu_);
    g_object_unref(menu_);
  }
}

void StatusIconFallback::set_image(const std::optional<TrayImage>& image) {
  if (!image) {
    // No image clears the icon's picture.
    gtk_status_icon_set_from_pixbuf(icon_, nullptr);
    return;
  }
  GBytes* bytes = g_bytes_new(image->rgba.data(), image->rgba.size());
  // Rows are width times 4 bytes of 8-bit RGBA with alpha; a 16 by 16 image has a row stride of 64
  // and needs 1024 bytes. g_bytes_new copies the pixels and the pixbuf keeps its own reference to
  // the bytes, so both are released here.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(
      bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image->width),
      static_cast<int>(image->height), static_cast<int>(image->width * 4));
  g_bytes_unref(bytes);
  gtk_status_icon_set_from_pixbuf(icon_, pixbuf);
  g_object_unref(pixbuf);
}

void StatusIconFallback::set_tooltip(const std::string& text) {
  gtk_status_icon_set_tooltip_text(icon_, text.c_str());
}

gboolean StatusIconFallback::on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<StatusIconFallback*>(data);
  const std::optional<MouseButton> button = button_of(event);
  if (!button || !self->handlers_.icon_event) {
    return FALSE;
  }
  // GTK sends a plain press for each click and then an extra 2BUTTON press, so a double click
  // reports Click, Click, DoubleClick. A triple press is swallowed unreported.
  if (event->type == GDK_2BUTTON_PRESS) {
    self->handlers_.icon_event({TrayEventKind::DoubleClick, *button, ButtonState::Pressed});
  } else if (event->type == GDK_BUTTON_PRESS) {
    self->handlers_.icon_event({TrayEventKind::Click, *button, ButtonState::Pressed});
  }
  return TRUE;
}

gboolean StatusIconFallback::on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  auto* self = static_cast<StatusIconFallback*>(data);
  const std::optional<MouseButton> button = button_of(event);
  if (!button) {
    return FALSE;
  }
  // The menu below still opens on release when no icon handler is set.
  if (self->handlers_.icon_event) {
    self->handlers_.icon_event({TrayEventKind::Click, *button, ButtonState::Released});
  }
  // The menu opens when the right button is released, and on the left one only when asked.
  if (*button == MouseButton::Right ||
      (*button == MouseButton::Left && self->menu_on_left_click_)) {
    self->popup_menu(event);
  }
  return TRUE;
}

void StatusIconFallback::popup_menu(GdkEventButton* event) {
  if (menu_ == nullptr) {
    return;
  }
  // The event's button and time are handed on so that GTK can track the grab;
  // gtk_status_icon_position_menu places the menu beside the icon.
  gtk_menu_popup(GTK_MENU(menu_), nullptr, nullptr, gtk_status_icon_position_menu, icon_,
                 event->button, event->time);
}

}  // namespace murv::desktop::gtk

G_GNUC_END_IGNORE_DEPRECATIONS
