#include "desktop/gtk/app_core.h"
#include "desktop/toast.h"

namespace murv::desktop {

Result<void> Toast::show() const {
  return fail("not yet");
}

}  // namespace murv::desktop
