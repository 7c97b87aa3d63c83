#include "desktop/folder_dialog.h"
#include "desktop/gtk/app_core.h"

namespace murv::desktop {

Result<std::optional<std::filesystem::path>> FolderDialog::pick() const {
  return fail("not yet");
}

}  // namespace murv::desktop
