/*
 * Turns bytes into lower-case hex and computes SHA-256 digest text, either from memory or by
 * streaming a file through one Sha256 state; every path ends in hex_lower of the finished hash.
 */
#include "base/digest.h"

#include <array>

#include "base/platform/files.h"
#include "base/sha256.h"
#include "base/text.h"

namespace murv {
namespace {

constexpr std::size_t READ_SIZE = 8192;

}  // namespace

std::string hex_lower(std::span<const unsigned char> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    // High four bits first, then the low four: byte 0xAB gives "ab".
    text.push_back(DIGITS[byte >> 4]);
    text.push_back(DIGITS[byte & 0x0F]);
  }
  return text;
}

std::string sha256_hex(std::span<const unsigned char> bytes) {
  Sha256 sha;
  sha.update(bytes);
  return hex_lower(sha.finish());
}

// Views the characters as unsigned bytes without copying, so both overloads hash the same bytes
// alike.
std::string sha256_hex(std::string_view bytes) {
  return sha256_hex(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

Result<std::string> file_sha256_hex(const std::filesystem::path& path) {
  // Only a regular file: a named pipe in its place would hold the read, a device never end it.
  auto file = platform::InputFile::open_regular(path);
  if (!file) {
    return fail(platform::describe_io_error(file.error()));
  }
  return file_sha256_hex(*file);
}

Result<std::string> file_sha256_hex(platform::InputFile& file) {
  Sha256 sha;
  std::array<unsigned char, READ_SIZE> buffer{};
  for (;;) {
    const auto got = file.read(buffer);
    if (!got) {
      return fail(platform::describe_io_error(got.error()));
    }
    // A read that gives zero bytes marks the end; a failed read returns at once, with no partial
    // digest.
    if (*got == 0) {
      break;
    }
    sha.update(std::span<const unsigned char>(buffer.data(), *got));
  }
  return hex_lower(sha.finish());
}

bool digests_equal(std::string_view a, std::string_view b) {
  return ascii_iequals(a, b);
}

}  // namespace murv
