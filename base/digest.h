#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "base/platform/files.h"
#include "base/result.h"

// SHA-256 digests written as 64 lower-case hex digits.
namespace murv {

// Two lower-case hex digits for each byte, in order; no bytes give the empty text.
[[nodiscard]] std::string hex_lower(std::span<const unsigned char> bytes);

// The digest text of the SHA-256 of bytes held in memory.
[[nodiscard]] std::string sha256_hex(std::span<const unsigned char> bytes);
[[nodiscard]] std::string sha256_hex(std::string_view bytes);

// The digest text of a file's SHA-256, read in 8,192-byte pieces so that memory use does not grow
// with the file. Failure: the description of the I/O error that stopped the open or a read.
[[nodiscard]] Result<std::string> file_sha256_hex(const std::filesystem::path& path);
// The same of an open file, read from where it stands to its end.
[[nodiscard]] Result<std::string> file_sha256_hex(platform::InputFile& file);

// Whether two digest texts name the same digest: the same length and the same characters, ASCII
// letters compared without regard to case (a site may send upper-case hex).
[[nodiscard]] bool digests_equal(std::string_view a, std::string_view b);

}  // namespace murv
