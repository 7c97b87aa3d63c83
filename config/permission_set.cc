/*
 * Defines the named permission sets, each a list of facility and operation pairs, and builds the
 * main window's permissions from the sets it is granted. main_window_permissions looks up each
 * granted identifier in the set table, merges the operations without duplicates, and adds the site
 * URLs that the opener may open. WindowPermissions::allows then checks one facility and name
 * against that merged list. permission_sets and main_window_grants expose the two tables as
 * read-only spans.
 */
#include "config/permission_set.h"

#include <algorithm>
#include <array>

#include "murv/build_config.h"

namespace murv::config {
namespace {

// The core facilities' default set: the queries and the plumbing that a page needs, nothing that
// changes a window or the system.
constexpr Operation CORE_DEFAULT[] = {
    {"app", "bundle_type"},
    {"app", "identifier"},
    {"app", "name"},
    {"app", "register_listener"},
    {"app", "remove_listener"},
    {"app", "supports_multiple_windows"},
    {"app", "framework_version"},
    {"app", "version"},
    {"event", "emit"},
    {"event", "emit_to"},
    {"event", "listen"},
    {"event", "unlisten"},
    {"image", "from_bytes"},
    {"image", "from_path"},
    {"image", "new"},
    {"image", "rgba"},
    {"image", "size"},
    {"menu", "append"},
    {"menu", "create_default"},
    {"menu", "get"},
    {"menu", "insert"},
    {"menu", "is_checked"},
    {"menu", "is_enabled"},
    {"menu", "items"},
    {"menu", "new"},
    {"menu", "popup"},
    {"menu", "prepend"},
    {"menu", "remove"},
    {"menu", "remove_at"},
    {"menu", "set_accelerator"},
    {"menu", "set_as_app_menu"},
    {"menu", "set_as_help_menu_for_nsapp"},
    {"menu", "set_as_window_menu"},
    {"menu", "set_as_windows_menu_for_nsapp"},
    {"menu", "set_checked"},
    {"menu", "set_enabled"},
    {"menu", "set_icon"},
    {"menu", "set_text"},
    {"menu", "text"},
    {"path", "basename"},
    {"path", "dirname"},
    {"path", "extname"},
    {"path", "is_absolute"},
    {"path", "join"},
    {"path", "normalize"},
    {"path", "resolve"},
    {"path", "resolve_directory"},
    {"resources", "close"},
    {"tray", "get_by_id"},
    {"tray", "new"},
    {"tray", "remove_by_id"},
    {"tray", "set_icon"},
    {"tray", "set_icon_as_template"},
    {"tray", "set_icon_with_as_template"},
    {"tray", "set_menu"},
    {"tray", "set_show_menu_on_left_click"},
    {"tray", "set_temp_dir_path"},
    {"tray", "set_title"},
    {"tray", "set_tooltip"},
    {"tray", "set_visible"},
    {"webview", "get_all_webviews"},
    {"webview", "internal_toggle_devtools"},
    {"webview", "webview_position"},
    {"webview", "webview_size"},
    {"window", "activity_name"},
    {"window", "available_monitors"},
    {"window", "current_monitor"},
    {"window", "cursor_position"},
    {"window", "get_all_windows"},
    {"window", "inner_position"},
    {"window", "inner_size"},
    {"window", "internal_toggle_maximize"},
    {"window", "is_always_on_top"},
    {"window", "is_closable"},
    {"window", "is_decorated"},
    {"window", "is_enabled"},
    {"window", "is_focused"},
    {"window", "is_fullscreen"},
    {"window", "is_maximizable"},
    {"window", "is_maximized"},
    {"window", "is_minimizable"},
    {"window", "is_minimized"},
    {"window", "is_resizable"},
    {"window", "is_visible"},
    {"window", "monitor_from_point"},
    {"window", "outer_position"},
    {"window", "outer_size"},
    {"window", "primary_monitor"},
    {"window", "scale_factor"},
    {"window", "scene_identifier"},
    {"window", "theme"},
    {"window", "title"},
};

constexpr Operation AUTOSTART_DEFAULT[] = {
    {"autostart", "disable"},
    {"autostart", "enable"},
    {"autostart", "is_enabled"},
};

constexpr Operation DIALOG_DEFAULT[] = {
    {"dialog", "message"},
    {"dialog", "open"},
    {"dialog", "save"},
};

constexpr Operation NOTIFICATION_DEFAULT[] = {
    {"notification", "batch"},
    {"notification", "cancel"},
    {"notification", "check_permissions"},
    {"notification", "create_channel"},
    {"notification", "delete_channel"},
    {"notification", "get_active"},
    {"notification", "get_pending"},
    {"notification", "is_permission_granted"},
    {"notification", "list_channels"},
    {"notification", "notify"},
    {"notification", "permission_state"},
    {"notification", "register_action_types"},
    {"notification", "register_listener"},
    {"notification", "remove_active"},
    {"notification", "request_permission"},
    {"notification", "show"},
};

// The set named opener:allow-open-url, which main is granted in place of OPENER_DEFAULT, so its
// page gets open_url alone.
constexpr Operation OPENER_OPEN_URL[] = {
    {"opener", "open_url"},
};

// The opener's own default set, which the window `main` is not granted: it would also let the
// page reveal files and open paths.
constexpr Operation OPENER_DEFAULT[] = {
    {"opener", "open_url"},
    {"opener", "open_path"},
    {"opener", "reveal_item_in_dir"},
};

// Maps each identifier to its operations. Every grant in MAIN_WINDOW_GRANTS must have an entry
// here, because main_window_permissions uses the search result without checking for the end.
constexpr PermissionSet PERMISSION_SETS[] = {
    {"core:default", CORE_DEFAULT},     {"autostart:default", AUTOSTART_DEFAULT},
    {"dialog:default", DIALOG_DEFAULT}, {"notification:default", NOTIFICATION_DEFAULT},
    {"opener:default", OPENER_DEFAULT}, {"opener:allow-open-url", OPENER_OPEN_URL},
};

// The sets that the window main receives, in merge order: its allowed list holds core's operations
// first, then autostart's, dialog's, notification's, and last open_url.
constexpr std::string_view MAIN_WINDOW_GRANTS[] = {
    "core:default",         "autostart:default",     "dialog:default",
    "notification:default", "opener:allow-open-url",
};

}  // namespace

// Both return spans over constexpr arrays with static storage, so a caller may keep them for the
// life of the process.
std::span<const PermissionSet> permission_sets() {
  return PERMISSION_SETS;
}

std::span<const std::string_view> main_window_grants() {
  return MAIN_WINDOW_GRANTS;
}

// An operation is allowed only when an entry of allowed matches both its facility and its name;
// the search is linear in the merged list.
bool WindowPermissions::allows(std::string_view facility, std::string_view name) const {
  return std::ranges::find(allowed, Operation{facility, name}) != allowed.end();
}

WindowPermissions main_window_permissions() {
  WindowPermissions permissions;
  permissions.window_label = "main";
  for (std::string_view grant : MAIN_WINDOW_GRANTS) {
    // The identifier must be present in PERMISSION_SETS, since set is dereferenced without a
    // check.
    const auto set = std::ranges::find(PERMISSION_SETS, grant, &PermissionSet::identifier);
    for (const Operation& operation : set->operations) {
      // Skips an operation that is already merged, so an operation granted by two sets appears
      // once. Each check scans the list so far, which the fixed tables keep short.
      if (!permissions.allows(operation.facility, operation.name)) {
        permissions.allowed.push_back(operation);
      }
    }
  }
  const std::string site = "https://" + std::string(murv::SITE_HOST);
  permissions.open_url_allow = {site, site + "/*"};
  return permissions;
}

}  // namespace murv::config
