#include "desktop/tray_icon.h"

#include "desktop/gtk/app_core.h"

namespace murv::desktop {

TrayIcon::TrayIcon(std::shared_ptr<AppCore> core, std::string id)
    : core_(std::move(core)), id_(std::move(id)) {}

TrayIcon::~TrayIcon() = default;

Result<void> TrayIcon::set_icon(std::optional<TrayImage>) const {
  return fail("not yet");
}

Result<void> TrayIcon::set_tooltip(std::string_view) const {
  return fail("not yet");
}

void TrayIcon::remove() const {}

TrayIconBuilder& TrayIconBuilder::menu(TrayMenu menu) {
  properties_.menu = std::move(menu);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::show_menu_on_left_click(bool show) {
  properties_.menu_on_left_click = show;
  return *this;
}

TrayIconBuilder& TrayIconBuilder::tooltip(std::string text) {
  properties_.tooltip = std::move(text);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::on_menu_event(TrayMenuEventHandler handler) {
  properties_.menu_handler = std::move(handler);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::on_icon_event(TrayIconEventHandler handler) {
  properties_.icon_handler = std::move(handler);
  return *this;
}

TrayIconBuilder& TrayIconBuilder::icon(TrayImage image) {
  properties_.image = std::move(image);
  return *this;
}

Result<std::shared_ptr<TrayIcon>> TrayIconBuilder::build(const AppHandle&) && {
  return fail("not yet");
}

}  // namespace murv::desktop
