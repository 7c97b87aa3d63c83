#pragma once

#include <string_view>

// The names of the StatusNotifierItem protocol on the session bus.
namespace murv::desktop::gtk {

inline constexpr std::string_view WATCHER_NAME = "org.kde.StatusNotifierWatcher";
inline constexpr std::string_view WATCHER_PATH = "/StatusNotifierWatcher";
inline constexpr std::string_view WATCHER_INTERFACE = "org.kde.StatusNotifierWatcher";
inline constexpr std::string_view SNI_INTERFACE = "org.kde.StatusNotifierItem";
inline constexpr std::string_view SNI_PATH = "/StatusNotifierItem";
// Each item's bus name: the prefix, the process id, "-" and the item's number.
inline constexpr std::string_view SNI_NAME_PREFIX = "org.kde.StatusNotifierItem-";

}  // namespace murv::desktop::gtk
