#pragma once

#include <functional>
#include <string>

#include "base/result.h"

namespace murv::desktop {

// Opens an address with the user's default program; the failure is the platform's own text.
using UrlOpener = std::function<Result<void>(const std::string& url)>;

// The platform's opener (the backend's default).
[[nodiscard]] UrlOpener default_url_opener();

}  // namespace murv::desktop
