#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// The site's reply records, read from a whole reply body by the strict rules that every reply
// shares: exactly one JSON value with only white space around it; a record as an object (members
// of other names skipped, a member of the record given twice refused) or as an array of its
// fields in declaration order; unsigned numbers as integers in range; at most 127 levels of
// nesting. A failure carries the JSON reader's detail, which never reaches a message: callers
// report every bad reply as the client's "error decoding response body". Each field's name is its
// JSON key.
//
// The texts are bounded and made fit for display as they are read (display_text: no NUL, no
// other C0 control but tab, line feed and carriage return), because they go on into the status,
// the page, the toasts and the settings' lastNotified. A version is a few characters: one longer
// than its bound is no version, and makes the reply bad. A display text longer than its bound is
// cut at a character boundary, ending in "…", and the reply stands.
namespace murv {

inline constexpr std::size_t VERSION_MAX_BYTES = 128;
// Far above any real label ("1,5 МБ · оновлено 17 грудня 2026 року о 06:00 за Києвом" is 85
// bytes): the page ends a long text with an ellipsis itself.
inline constexpr std::size_t SIZE_LABEL_MAX_BYTES = 512;
inline constexpr std::size_t WIDGET_NAME_MAX_BYTES = 128;

// The site's offer of a new updater executable. Every field is absent when missing or null.
struct UpdaterInfo {
  std::optional<std::string> version;
  std::optional<std::string> sha256;
  std::optional<std::uint64_t> size;
};

// The latest mod release.
struct Latest {
  std::string version;                   // required, not null
  std::optional<std::string> sha256;     // hexadecimal digits
  std::uint64_t size = 0;                // required, not null; 0: the site gives no size
  std::optional<std::string> sizeLabel;  // the size as the site words it
  std::optional<UpdaterInfo> updater;
};

struct LinkStatus {
  bool linked = false;                      // false when missing; null is refused
  std::optional<std::uint64_t> modSeenSec;  // seconds since the mod last reported
};

struct StreamHealthWidget {
  std::optional<std::string> name;
};

// Every field takes its default when missing; null is refused for alarm, onAir and widgets.
struct StreamHealth {
  bool alarm = false;
  std::uint32_t onAir = 0;
  std::optional<std::uint64_t> modSilentSec;
  std::optional<std::uint64_t> modSeenSec;
  std::vector<StreamHealthWidget> widgets;
};

// Arrays: exactly 5 elements for a Latest and 3 for its UpdaterInfo; a LinkStatus, StreamHealth
// or StreamHealthWidget array may stop early but not run longer.
[[nodiscard]] Result<Latest> read_latest(std::string_view body);
[[nodiscard]] Result<LinkStatus> read_link_status(std::string_view body);
[[nodiscard]] Result<StreamHealth> read_stream_health(std::string_view body);

}  // namespace murv
