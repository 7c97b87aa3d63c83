#include "base/digest.h"

#include <openssl/evp.h>

#include <array>
#include <memory>

#include "base/platform/files.h"
#include "base/text.h"

namespace murv {
namespace {

constexpr std::size_t READ_SIZE = 8192;

// One running SHA-256. OpenSSL fails these calls only when it is out of memory, which this
// program does not survive anyway, so their results are not checked one by one.
class Sha256 {
 public:
  Sha256() : context_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr);
  }

  void update(std::span<const unsigned char> bytes) {
    EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size());
  }

  std::string finish_hex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_.get(), digest.data(), &length);
    return hex_lower(std::span<const unsigned char>(digest.data(), length));
  }

 private:
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context_;
};

}  // namespace

std::string hex_lower(std::span<const unsigned char> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char byte : bytes) {
    text.push_back(DIGITS[byte >> 4]);
    text.push_back(DIGITS[byte & 0x0F]);
  }
  return text;
}

std::string sha256_hex(std::span<const unsigned char> bytes) {
  Sha256 sha;
  sha.update(bytes);
  return sha.finish_hex();
}

std::string sha256_hex(std::string_view bytes) {
  return sha256_hex(std::span<const unsigned char>(
      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
}

Result<std::string> file_sha256_hex(const std::filesystem::path& path) {
  auto file = platform::InputFile::open(path);
  if (!file) {
    return fail(platform::describe_io_error(file.error()));
  }
  Sha256 sha;
  std::array<unsigned char, READ_SIZE> buffer{};
  for (;;) {
    const auto got = file->read(buffer);
    if (!got) {
      return fail(platform::describe_io_error(got.error()));
    }
    if (*got == 0) {
      break;
    }
    sha.update(std::span<const unsigned char>(buffer.data(), *got));
  }
  return sha.finish_hex();
}

bool digests_equal(std::string_view a, std::string_view b) {
  return ascii_iequals(a, b);
}

}  // namespace murv
