#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "base/result.h"
#include "desktop/app_handle.h"

namespace murv::desktop {

// The platform's folder picker: a folder request with a title and every other option at the
// platform's default (no filters, no starting folder, no parent window).
class FolderDialog {
 public:
  explicit FolderDialog(AppHandle app) : app_(std::move(app)) {}

  FolderDialog& title(std::string text);

  // Shows the picker through the main thread and waits on the calling thread until the user
  // answers: the chosen folder, or none when the dialog is cancelled (or the application ends
  // meanwhile). Fails when the chosen entry is not a local path, and at once when called on the
  // main thread, which must never wait for a dialog.
  [[nodiscard]] Result<std::optional<std::filesystem::path>> pick() const;

 private:
  AppHandle app_;
  std::string title_;
};

}  // namespace murv::desktop
