#include "shell/facilities.h"

#include <string>
#include <vector>

namespace murv::shell {

void register_facilities(desktop::Builder& builder) {
  // The folder dialogs and the URL opener need no settings: the backend's own serve.
  builder.toast_app_name(std::string(TOAST_APP_NAME));
  builder.launch_at_login(std::vector<std::string>{std::string(AUTOSTART_ARGUMENT)});
}

}  // namespace murv::shell
