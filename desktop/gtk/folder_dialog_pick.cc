/*
 * Lets a worker thread choose a folder through a native GTK dialog, which only the main thread may
 * show. pick queues show_dialog on the main queue and then blocks on a shared Answer. The Promise
 * that travels with the queued work settles the Answer once: with the dialog's choice through
 * finish, or with no folder if the work is destroyed unrun. show_dialog also registers a shutdown
 * hook, so shutdown closes an open dialog through the same finish path. local_folder_of turns the
 * chosen GFile into a local path.
 */
#include <condition_variable>
#include <mutex>
#include <utility>

#include <gtk/gtk.h>

#include "desktop/folder_dialog.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/folder_choice.h"

namespace murv::desktop {
namespace {

using Choice = Result<std::optional<std::filesystem::path>>;

struct Answer {
  std::mutex mutex;
  std::condition_variable settled;
  std::optional<Choice> choice;

  void settle(Choice value) {
    std::lock_guard lock(mutex);
    // The first settle wins; any later value is ignored.
    if (!choice) {
      choice = std::move(value);
      settled.notify_all();
    }
  }
};

// Settles the answer exactly once: with the dialog's choice, or, should the work be dropped
// unrun (the application has ended), with none.
class Promise {
 public:
  explicit Promise(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
  Promise(Promise&&) = default;
  // A moved-from Promise holds no answer, so only the last owner settles when it is destroyed.
  ~Promise() {
    if (answer_) {
      answer_->settle(std::optional<std::filesystem::path>{});
    }
  }
  void settle(Choice choice) { std::exchange(answer_, nullptr)->settle(std::move(choice)); }

 private:
  std::shared_ptr<Answer> answer_;
};

// One dialog on the screen, from its showing to its answer.
struct OpenDialog {
  AppCore* core;
  GtkFileChooserNative* dialog;
  Promise promise;
  std::uint64_t hook;
};

// The hook is erased first so that shutdown cannot finish the dialog a second time. When shutdown
// itself calls finish, it has already taken the hooks out, so the erase finds nothing. Handlers
// are disconnected before open is deleted, so no late response reaches freed memory.
void finish(OpenDialog* open, Choice choice) {
  open->core->on_shutdown.erase(open->hook);
  open->promise.settle(std::move(choice));
  g_signal_handlers_disconnect_by_data(open->dialog, open);
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(open->dialog));
  g_object_unref(open->dialog);
  delete open;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  // Cancel, or closing the dialog, means no folder rather than a failure.
  if (response != GTK_RESPONSE_ACCEPT) {
    finish(open, std::optional<std::filesystem::path>{});
    return;
  }
  GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
  Choice choice = gtk::local_folder_of(file);
  if (file != nullptr) {
    g_object_unref(file);
  }
  finish(open, std::move(choice));
}

// Main thread: shows the dialog without waiting for it; the answer comes through `promise`.
void show_dialog(AppCore& core, const std::string& title, Promise promise) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, nullptr, nullptr);
  // Each dialog takes a new key, so several open dialogs keep separate hooks.
  const std::uint64_t hook = core.next_shutdown_hook++;
  auto* open = new OpenDialog{&core, dialog, std::move(promise), hook};
  core.on_shutdown.emplace(hook, [open] { finish(open, std::optional<std::filesystem::path>{}); });
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace

Result<std::optional<std::filesystem::path>> FolderDialog::pick() const {
  // The wait below would block the main thread, and that thread is the one that has to show the
  // dialog.
  if (app_.is_main_thread()) {
    return fail(FOLDER_PICKER_ON_MAIN_TEXT);
  }
  auto answer = std::make_shared<Answer>();
  const bool queued =
      app_.dispatch([core = app_.core(), title = title_, promise = Promise(answer)]() mutable {
        show_dialog(*core, title, std::move(promise));
      });
  // When the queue is closed the work is discarded, and the Promise it carried settles the Answer
  // that is dropped here.
  if (!queued) {
    return fail(std::string(APP_ENDED));
  }
  std::unique_lock lock(answer->mutex);
  // Woken by finish, by the shutdown hook, or by the Promise of work destroyed unrun.
  answer->settled.wait(lock, [&] { return answer->choice.has_value(); });
  return std::move(*answer->choice);
}

namespace gtk {

Result<std::optional<std::filesystem::path>> local_folder_of(GFile* file) {
  if (file == nullptr) {
    return std::optional<std::filesystem::path>{};
  }
  char* path = g_file_get_path(file);
  // g_file_get_path gives null for a location with no local path, so the message names its URI
  // instead.
  if (path == nullptr) {
    char* uri = g_file_get_uri(file);
    std::string text = std::string("the chosen folder is not a local path: ") + uri;
    g_free(uri);
    return fail(text);
  }
  std::filesystem::path folder(path);
  g_free(path);
  return std::optional<std::filesystem::path>(std::move(folder));
}

}  // namespace gtk
}  // namespace murv::desktop
