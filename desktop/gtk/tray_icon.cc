/*
 * TrayIcon handles keep only a weak pointer to the application core and the item's identifier, so
 * a handle never owns its item. Every operation moves to the main thread with run_on_main and
 * looks the TrayItem up by identifier in the core's TrayArea. The builder collects Properties.
 * build makes the TrayArea on first use, takes a new identifier, creates the shared handle and
 * gives the area only a weak copy of it. Destroying or removing a handle takes the item down on
 * the main thread, and nothing is done once the core is gone.
 */
#include "desktop/tray_icon.h"

#include "desktop/gtk/app_core.h"
#include "desktop/gtk/tray_area.h"

namespace murv::desktop {
namespace {

// Runs an operation on the icon's item on the main thread; fails when the icon or the
// application is gone.
template <class F>
Result<void> on_item(const std::weak_ptr<AppCore>& weak, const std::string& id, F operation) {
  // The application's end removed every icon before it freed the application.
  const std::shared_ptr<AppCore> core = weak.lock();
  if (!core) {
    return fail(std::string(TrayIcon::TRAY_ICON_GONE));
  }
  // There are two layers of failure here: done fails when the hop to the main thread fails;
  // otherwise *done is the operation's own result, which is TRAY_ICON_GONE when the item was
  // already removed.
  auto done = AppHandle(core).run_on_main([&core, &id, &operation]() -> Result<void> {
    // Without an area, no item can match the identifier, so the icon counts as gone.
    gtk::TrayItem* item = core->tray ? core->tray->find(id) : nullptr;
    if (item == nullptr) {
      return fail(std::string(TrayIcon::TRAY_ICON_GONE));
    }
    operation(*item);
    return {};
  });
  if (!done) {
    return fail(std::move(done).error());
  }
  return *done;
}

void remove_item(AppCore& core, const std::string& id) {
  if (core.tray) {
    core.tray->remove(id);
  }
}

}  // namespace

TrayIcon::TrayIcon(std::weak_ptr<AppCore> core, std::string id)
    : core_(std::move(core)), id_(std::move(id)) {}

TrayIcon::~TrayIcon() {
  // An icon that outlives its application has nothing left to take down: the application's end
  // removed every icon.
  const std::shared_ptr<AppCore> core = core_.lock();
  if (!core) {
    return;
  }
  // On the main thread the item is removed at once. From any other thread the removal is queued,
  // and the closure holds a shared_ptr to the core and a copy of the identifier, so both outlive
  // this handle.
  if (std::this_thread::get_id() == core->main_thread) {
    remove_item(*core, id_);
  } else {
    core->queue->push([core, id = id_] { remove_item(*core, id); });
  }
}

std::optional<AppHandle> TrayIcon::app() const {
  if (std::shared_ptr<AppCore> core = core_.lock()) {
    return AppHandle(std::move(core));
  }
  return std::nullopt;
}

Result<void> TrayIcon::set_icon(std::optional<TrayImage> image) const {
  return on_item(core_, id_, [&image](gtk::TrayItem& item) { item.set_image(std::move(image)); });
}

Result<void> TrayIcon::set_tooltip(std::string_view text) const {
  return on_item(core_, id_, [text](gtk::TrayItem& item) { item.set_tooltip(std::string(text)); });
}

// The outcome is discarded: there is nothing to report when the core is gone or the hop fails.
void TrayIcon::remove() const {
  if (const std::shared_ptr<AppCore> core = core_.lock()) {
    (void)AppHandle(core).run_on_main([&core, this] { remove_item(*core, id_); });
  }
}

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

// The && qualifier means the builder is spent, because properties_ is moved into the closure. The
// identifier is taken before the handle is made because the handle needs it. The area gets only a
// weak pointer, so the caller's shared_ptr alone decides the icon's lifetime. Once the application
// has shut down, no new icon is made.
Result<std::shared_ptr<TrayIcon>> TrayIconBuilder::build(const AppHandle& app) && {
  return MURV_TRY(app.run_on_main(
      [&app, properties = std::move(properties_)]() mutable -> Result<std::shared_ptr<TrayIcon>> {
        AppCore& core = *app.core();
        if (core.shut_down) {
          return fail(std::string(APP_ENDED));
        }
        if (!core.tray) {
          core.tray = std::make_unique<gtk::TrayArea>(core);
        }
        const std::string id = core.tray->next_id();
        auto icon = std::make_shared<TrayIcon>(app.core(), id);
        core.tray->add(std::move(properties), icon, id);
        return icon;
      }));
}

}  // namespace murv::desktop
