#pragma once

#include <string_view>

#include "murv/build_config.h"

namespace murv::config {

// Who the application is, for the framework and its facilities. The product name also names the
// launch-at-login entry; the version is the one the status record reports.
inline constexpr std::string_view PRODUCT_NAME = "Murv Updater";
inline constexpr std::string_view APP_IDENTIFIER = "app.murv.updater";
inline constexpr std::string_view PRODUCT_VERSION = murv::APP_VERSION;

}  // namespace murv::config
