#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace murv::config {

// One operation of the framework or of a platform facility that a page may call, such as
// {"opener", "open_url"} or {"window", "is_visible"}.
struct Operation {
  std::string_view facility;
  std::string_view name;

  friend bool operator==(const Operation&, const Operation&) = default;
};

// A named set of operations that a window can be granted, such as "dialog:default".
struct PermissionSet {
  std::string_view identifier;
  std::span<const Operation> operations;
};

// The framework's permission descriptions: every set that a grant may name.
[[nodiscard]] std::span<const PermissionSet> permission_sets();

// The sets granted to the window `main`, by identifier, in the order they are granted.
[[nodiscard]] std::span<const std::string_view> main_window_grants();

// What the page of one window may call: the granted sets resolved into operations, each allowed
// only for that window and only for pages served from the built-in files, with the address
// lists of the URL opener.
struct WindowPermissions {
  std::string window_label;
  std::vector<Operation> allowed;
  std::vector<std::string> open_url_allow;  // address patterns; "*" stands for any text
  std::vector<std::string> open_url_deny;

  [[nodiscard]] bool allows(std::string_view facility, std::string_view name) const;
};

// The resolved permission set of the window `main`: the core facilities' defaults, the defaults of
// launch at login, dialogs and notifications, and of the URL opener only the opening of the
// site's own addresses.
[[nodiscard]] WindowPermissions main_window_permissions();

}  // namespace murv::config
