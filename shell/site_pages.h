#pragma once

#include <string>
#include <string_view>

// The site's pages that the application opens in the user's browser. They are always on the
// site's own address: MURV_API_BASE moves only the site's requests, never these pages.
namespace murv::shell {

// Where the binding page takes the ingest key, and the streamer's cabinet with the mod's section.
inline constexpr std::string_view BIND_PAGE_PATH = "/mod.html?k=";
inline constexpr std::string_view CABINET_PAGE_PATH = "/admin.html#client-mod";

// The key as a query value, byte by byte over its UTF-8 bytes: "0"-"9", "A"-"Z", "a"-"z", "-"
// and "_" stay; every other byte becomes "%" and two upper-case hex digits. The dot and the tilde
// are encoded too, so that the key reaches the page whatever the browser makes of them.
[[nodiscard]] std::string percent_encode_key(std::string_view key);

// The binding page for this ingest key.
[[nodiscard]] std::string bind_page_url(std::string_view ingest_key);

// The streamer's cabinet page.
[[nodiscard]] std::string cabinet_page_url();

}  // namespace murv::shell
