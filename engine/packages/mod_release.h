#pragma once

#include <optional>
#include <string>

#include "base/file_digests.h"
#include "engine/game/game_info.h"
#include "engine/site/site_records.h"

// Which mod package the system aims at: the site's latest release, or the package it carries.
// A "release" is the site's record when it is to be used, or none.
namespace murv {

// The site's record when it is to be used: none without one, none when it is the built-in package
// (same digest, ASCII case ignored) or older than it.
[[nodiscard]] std::optional<Latest> filter_remote_latest(std::optional<Latest> latest);

// The version that an installation writes: the release's, or the built-in package's without one.
[[nodiscard]] std::string target_mod_version(const std::optional<Latest>& release);

// Whether the installed package must be (re)written: it is missing or unreadable, or its digest
// differs from the target's and it is not newer than the target. The installed package's digest
// is read through `digests`, so that a package that has not changed is not read again.
[[nodiscard]] bool mod_needs_update(const GameInfo& game, const std::optional<Latest>& release,
                                    FileDigests& digests);

}  // namespace murv
