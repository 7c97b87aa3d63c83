#pragma once

#include <span>
#include <string>
#include <string_view>

namespace murv::desktop {

// The content security policy sent with an HTML page: the configured policy with `sources` (the
// page script's hash, the page's inline hashes, the framework's own needs) added to its script
// directive. A policy without a script directive gets one that starts from its default-src
// sources (or 'self'), so that adding hashes never narrows what the policy already allowed.
[[nodiscard]] std::string page_csp(std::string_view policy, std::span<const std::string> sources);

}  // namespace murv::desktop
