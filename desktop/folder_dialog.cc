/*
 * Sets the picker's title and returns the dialog so calls chain.
 */
#include "desktop/folder_dialog.h"

#include <utility>

namespace murv::desktop {

FolderDialog& FolderDialog::title(std::string text) {
  title_ = std::move(text);
  return *this;
}

}  // namespace murv::desktop
