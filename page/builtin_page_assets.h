#pragma once

#include "config/page_assets.h"

namespace murv::page {

// The window page's ten files, built into the executable, with the hash source of the page
// script and the (empty) list of inline hash sources of index.html. It reads and computes
// nothing: every part of the record is constant data of the build.
[[nodiscard]] config::PageAssets builtin_page_assets();

}  // namespace murv::page
