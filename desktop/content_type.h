#pragma once

#include <string_view>

namespace murv::desktop {

// The content type that the app origin sends with a page file, by the extension of its path
// (ASCII case folded): HTML, script, CSS, SVG, WOFF2, WAV and a few more; other files as bytes.
[[nodiscard]] std::string_view content_type_for(std::string_view path);

}  // namespace murv::desktop
