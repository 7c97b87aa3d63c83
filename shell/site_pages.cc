/*
 * Builds the URLs of the site's pages from the built-in site base and fixed paths. The ingest key
 * is percent-encoded byte by byte, so any key fits into the query value.
 */
#include "shell/site_pages.h"

#include "engine/site/site_api.h"

namespace murv::shell {
namespace {

bool passes_unencoded(unsigned char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z') || byte == '-' || byte == '_';
}

}  // namespace

std::string percent_encode_key(std::string_view key) {
  constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
  std::string encoded;
  // Reserves the worst case, in which every byte becomes three characters.
  encoded.reserve(key.size() * 3);
  for (const char c : key) {
    const auto byte = static_cast<unsigned char>(c);
    if (passes_unencoded(byte)) {
      encoded += c;
    } else {
      encoded += '%';
      // The high half of the byte, then the low half: a dot (0x2E) becomes '%', HEX_DIGITS[2] and
      // HEX_DIGITS[14], giving "%2E".
      encoded += HEX_DIGITS[byte >> 4];
      encoded += HEX_DIGITS[byte & 0x0F];
    }
  }
  return encoded;
}

std::string bind_page_url(std::string_view ingest_key) {
  return builtin_site_base() + std::string(BIND_PAGE_PATH) + percent_encode_key(ingest_key);
}

std::string cabinet_page_url() {
  return builtin_site_base() + std::string(CABINET_PAGE_PATH);
}

}  // namespace murv::shell
