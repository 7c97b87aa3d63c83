#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "tests/desktop/app_driver.h"

// Answers the application's folder picker as a user would, from a test's thread. With no portal
// on the test's bus, GtkFileChooserNative shows GTK's own file chooser dialog inside the process:
// these find it among the top-level windows and answer it on the main thread.
namespace murv::test {

namespace detail {

inline GtkFileChooserDialog* shown_folder_dialog() {
  GtkFileChooserDialog* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* entry = windows; entry != nullptr; entry = entry->next) {
    if (GTK_IS_FILE_CHOOSER_DIALOG(entry->data) &&
        gtk_widget_get_visible(GTK_WIDGET(entry->data))) {
      found = GTK_FILE_CHOOSER_DIALOG(entry->data);
    }
  }
  g_list_free(windows);
  return found;
}

}  // namespace detail

// The title of the folder picker on the screen, or none.
inline std::optional<std::string> folder_dialog_title(const desktop::AppHandle& app) {
  return app
      .run_on_main([]() -> std::optional<std::string> {
        GtkFileChooserDialog* dialog = detail::shown_folder_dialog();
        if (dialog == nullptr) {
          return std::nullopt;
        }
        const gchar* title = gtk_window_get_title(GTK_WINDOW(dialog));
        return std::string(title != nullptr ? title : "");
      })
      .value_or(std::nullopt);
}

// Waits for the folder picker, then chooses `folder` in it, or cancels it when none is given.
// Gives the dialog's title.
inline Result<std::string> answer_folder_dialog(
    const desktop::AppHandle& app, const std::optional<std::filesystem::path>& folder) {
  std::optional<std::string> title;
  if (!wait_for([&] { return (title = folder_dialog_title(app)).has_value(); })) {
    return fail("no folder picker appeared");
  }
  if (!folder) {
    MURV_TRY(app.run_on_main([] {
      gtk_dialog_response(GTK_DIALOG(detail::shown_folder_dialog()), GTK_RESPONSE_CANCEL);
    }));
    return *title;
  }
  MURV_TRY(app.run_on_main([&folder] {
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(detail::shown_folder_dialog()),
                                        folder->c_str());
  }));
  // The chooser changes folders asynchronously: it is answered once it shows the folder.
  const bool there = wait_for([&] {
    return app
        .run_on_main([&folder] {
          gchar* current =
              gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(detail::shown_folder_dialog()));
          const bool same = current != nullptr && std::filesystem::path(current) == *folder;
          g_free(current);
          return same;
        })
        .value_or(false);
  });
  if (!there) {
    return fail("the folder picker did not go to " + folder->string());
  }
  MURV_TRY(app.run_on_main(
      [] { gtk_dialog_response(GTK_DIALOG(detail::shown_folder_dialog()), GTK_RESPONSE_ACCEPT); }));
  return *title;
}

}  // namespace murv::test
