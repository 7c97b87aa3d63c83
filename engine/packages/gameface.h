#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Finding the OpenWG.Gameface packages in a game's mods folder, and deciding whether the built-in
// one must be installed. A package counts by the id in its manifest, whatever its file name.
namespace murv {

inline constexpr std::string_view GAMEFACE_PACKAGE_ID = "net.openwg.gameface";
// Sub-folders are searched down to this depth below the searched folder (depth 0).
inline constexpr std::uint32_t GAMEFACE_SEARCH_DEPTH = 3;

struct GamefacePackage {
  // The searched folder, the sub-folders and the file name, as the listing gave them.
  std::filesystem::path path;
  // The version in the package's manifest.
  std::string version;
};

// Every Gameface package in the folder and its sub-folders down to GAMEFACE_SEARCH_DEPTH, in
// listing order, depth first. A folder that cannot be listed gives nothing.
[[nodiscard]] std::vector<GamefacePackage> find_gameface_packages(
    const std::filesystem::path& folder);

// Appends the Gameface packages of `folder`, which lies `depth` folders below the searched one,
// to `found`. Entries that cannot be listed, opened or read are skipped.
void scan_gameface_packages(const std::filesystem::path& folder, std::uint32_t depth,
                            std::vector<GamefacePackage>& found);

// The highest version in the list; of versions that compare equal, the later one's own text.
[[nodiscard]] std::optional<std::string> best_gameface_version(
    const std::vector<GamefacePackage>& packages);

// Whether the built-in Gameface must be installed: no package was found, or the best one is
// older than `required`.
[[nodiscard]] bool gameface_needs_install(const std::vector<GamefacePackage>& packages,
                                          std::string_view required);

}  // namespace murv
