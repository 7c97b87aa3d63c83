#include "config/default_icon.h"

#if MURV_HAVE_ICONS
#include "icons/icons.h"
#endif

namespace murv::config {

std::optional<RgbaImage> default_window_icon() {
#if MURV_HAVE_ICONS
  return RgbaImage{32, 32, murv::icons::default_icon_rgba()};
#else
  return std::nullopt;
#endif
}

}  // namespace murv::config
