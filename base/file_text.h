#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace murv {

// The bound for the system's small files of its own and of the game: the settings, the mod's
// configuration, version.xml, game_info.xml and Steam's library list are a few hundred bytes to a
// few kilobytes; a mebibyte is far above any real one.
inline constexpr std::size_t SMALL_FILE_LIMIT = std::size_t{1} << 20;

// The whole content of a file, or none when it cannot be opened or read, is no regular file, or
// holds more than `max_bytes` bytes.
[[nodiscard]] std::optional<std::string> read_file_bytes(const std::filesystem::path& path,
                                                         std::size_t max_bytes);

// The whole content of a file as UTF-8 text; none when read_file_bytes gives none or the text is
// not valid UTF-8.
[[nodiscard]] std::optional<std::string> read_utf8_file(const std::filesystem::path& path,
                                                        std::size_t max_bytes);

}  // namespace murv
