#pragma once

#include <atspi/atspi.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/desktop/app_driver.h"

// The page in the window of a running executable, read the way a screen reader reads it and
// clicked the way a hand clicks it: through the accessibility bus (AT-SPI), where the web view
// shows every rendered element with its DOM id, its label, its text and its states, and through
// the X server's pointer. Elements that the page hides are not in that tree at all.
namespace murv::test {

// One element of the page, as it was when it was read.
struct PageElement {
  std::string role;  // "push button", "check box", "paragraph"...
  std::string name;  // the accessible name: a button's or a check box's label
  std::string text;  // the text content, for elements that hold text of their own
  bool enabled = false;
  bool checked = false;
  AtspiRect bounds{};  // on the screen
};

class AccessiblePage {
 public:
  // The library keeps one connection per process; a second initialisation returns at once.
  explicit AccessiblePage(pid_t pid) : pid_(pid) { atspi_init(); }

  // The element with the DOM id `id` as the page shows it now; none while it is hidden or absent.
  [[nodiscard]] std::optional<PageElement> element(std::string_view id) const {
    const Ref application = find_application();
    if (!application) {
      return std::nullopt;
    }
    // Cached names and states would show the page as it was at an earlier look.
    atspi_accessible_clear_cache(application.get());
    const Ref found = find_by_id(application.get(), id);
    return found ? std::optional(read(found.get())) : std::nullopt;
  }

  // The element once it shows and `holds` is true of it; none when it still does not after the
  // window tests' wait bound. The element as last read is in `last` for the failure message.
  [[nodiscard]] std::optional<PageElement> wait_for(
      std::string_view id, const std::function<bool(const PageElement&)>& holds,
      std::optional<PageElement>* last = nullptr) const {
    std::optional<PageElement> seen;
    const bool ok = test::wait_for([&] {
      seen = element(id);
      return seen && holds(*seen);
    });
    if (last != nullptr) {
      *last = seen;
    }
    return ok ? seen : std::nullopt;
  }

  // Moves the pointer to the middle of the element, then presses and releases its first button.
  [[nodiscard]] static bool click(const PageElement& element) {
    const glong x = element.bounds.x + element.bounds.width / 2;
    const glong y = element.bounds.y + element.bounds.height / 2;
    GError* error = nullptr;
    if (!atspi_generate_mouse_event(x, y, "abs", &error)) {
      g_clear_error(&error);
      return false;
    }
    // A hand's click always comes after the pointer has arrived: the web view takes the press
    // on what it last saw under the pointer.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const bool clicked = atspi_generate_mouse_event(x, y, "b1c", &error);
    g_clear_error(&error);
    return clicked;
  }

 private:
  struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
  };
  using Ref = std::unique_ptr<AtspiAccessible, Unref>;

  static std::string take(gchar* text) {
    std::string value = text != nullptr ? text : "";
    g_free(text);
    return value;
  }

  [[nodiscard]] Ref find_application() const {
    const Ref desktop(atspi_get_desktop(0));
    const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (gint i = 0; i < count; ++i) {
      Ref child(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
      if (child &&
          atspi_accessible_get_process_id(child.get(), nullptr) == static_cast<guint>(pid_)) {
        return child;
      }
    }
    return nullptr;
  }

  static bool has_id(AtspiAccessible* node, std::string_view id) {
    GHashTable* attributes = atspi_accessible_get_attributes(node, nullptr);
    if (attributes == nullptr) {
      return false;
    }
    const auto* value = static_cast<const gchar*>(g_hash_table_lookup(attributes, "id"));
    const bool same = value != nullptr && id == value;
    g_hash_table_unref(attributes);
    return same;
  }

  static Ref find_by_id(AtspiAccessible* node, std::string_view id) {
    if (has_id(node, id)) {
      return Ref(static_cast<AtspiAccessible*>(g_object_ref(node)));
    }
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) {
      const Ref child(atspi_accessible_get_child_at_index(node, i, nullptr));
      if (child) {
        if (Ref found = find_by_id(child.get(), id)) {
          return found;
        }
      }
    }
    return nullptr;
  }

  static PageElement read(AtspiAccessible* node) {
    PageElement element;
    element.role = take(atspi_accessible_get_role_name(node, nullptr));
    element.name = take(atspi_accessible_get_name(node, nullptr));
    if (AtspiText* text = atspi_accessible_get_text_iface(node)) {
      const gint length = atspi_text_get_character_count(text, nullptr);
      element.text = take(atspi_text_get_text(text, 0, length, nullptr));
      g_object_unref(text);
    }
    if (AtspiStateSet* states = atspi_accessible_get_state_set(node)) {
      element.enabled = atspi_state_set_contains(states, ATSPI_STATE_ENABLED);
      element.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
      g_object_unref(states);
    }
    if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
      if (AtspiRect* bounds =
              atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        element.bounds = *bounds;
        g_free(bounds);
      }
      g_object_unref(component);
    }
    return element;
  }

  pid_t pid_;
};

}  // namespace murv::test
