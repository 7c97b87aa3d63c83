/*
 * Implements the running SHA-256 on OpenSSL's EVP digest interface: the constructor creates and
 * initialises one context, update feeds it bytes, and finish writes the 32-byte digest, with the
 * context freed by its unique_ptr deleter.
 */
#include <openssl/evp.h>

#include "base/sha256.h"

namespace murv {

struct Sha256::State {
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  EVP_DigestInit_ex(state_->context.get(), EVP_sha256(), nullptr);
}

Sha256::~Sha256() = default;

void Sha256::update(std::span<const unsigned char> bytes) {
  EVP_DigestUpdate(state_->context.get(), bytes.data(), bytes.size());
}

std::array<unsigned char, Sha256::DIGEST_SIZE> Sha256::finish() {
  std::array<unsigned char, DIGEST_SIZE> digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->context.get(), digest.data(), &length);
  return digest;
}

}  // namespace murv
