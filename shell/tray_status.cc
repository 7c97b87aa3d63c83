#include "shell/tray_status.h"

#include <memory>
#include <optional>

#include "desktop/tray_icon.h"
#include "desktop/tray_image.h"
#include "icons/icons.h"
#include "shell/tray_icon.h"

namespace murv::shell {
namespace {

// The icon in TrayCell, or none when the cell is empty or its lock is poisoned.
std::shared_ptr<desktop::TrayIcon> icon_in_cell(const desktop::AppHandle& app) {
  TrayCell* cell = app.state<TrayCell>();
  if (cell == nullptr) {
    return nullptr;
  }
  auto guard = cell->lock();
  if (!guard || !**guard) {
    return nullptr;
  }
  return ***guard;
}

}  // namespace

bool update_pending(const Status& status) {
  return status.needsAppUpdate || status.needsUpdate || status.state == "update";
}

void show_status_in_tray(const desktop::AppHandle& app, const Status& status) {
  if (!status.autostart && !status.startInTray) {
    remove_tray_icon(app);
    return;
  }
  if (!ensure_tray_icon(app)) {
    return;
  }
  const std::shared_ptr<desktop::TrayIcon> icon = icon_in_cell(app);
  if (!icon) {
    return;
  }
  if (update_pending(status)) {
    // A badge that cannot be decoded leaves the image as it is; the tooltip still changes.
    if (Result<desktop::TrayImage> badge =
            desktop::TrayImage::from_png(icons::update_badge_png())) {
      (void)icon->set_icon(std::move(*badge));
    }
    (void)icon->set_tooltip(TRAY_TOOLTIP_PENDING);
    return;
  }
  if (const std::optional<config::RgbaImage>& default_icon = app.default_window_icon()) {
    if (Result<desktop::TrayImage> image = desktop::TrayImage::from_rgba(*default_icon)) {
      (void)icon->set_icon(std::move(*image));
    }
  }
  (void)icon->set_tooltip(TRAY_TOOLTIP);
}

}  // namespace murv::shell
