#include <windows.h>
// bcrypt.h needs the types of windows.h.
#include <bcrypt.h>

#include <limits>

#include "base/sha256.h"

namespace murv {

// The algorithm provider is opened with every hash: it costs microseconds, and keeps the hash
// free of any state shared between threads.
struct Sha256::State {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : state_(std::make_unique<State>()) {
  BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
  BCryptCreateHash(state_->algorithm, &state_->hash, nullptr, 0, nullptr, 0, 0);
}

Sha256::~Sha256() {
  if (state_->hash != nullptr) {
    BCryptDestroyHash(state_->hash);
  }
  if (state_->algorithm != nullptr) {
    BCryptCloseAlgorithmProvider(state_->algorithm, 0);
  }
}

void Sha256::update(std::span<const unsigned char> bytes) {
  // BCryptHashData takes at most 4 GiB at a time.
  constexpr std::size_t MAX_PIECE = std::numeric_limits<ULONG>::max();
  while (!bytes.empty()) {
    const std::size_t piece = bytes.size() < MAX_PIECE ? bytes.size() : MAX_PIECE;
    BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes.data()), static_cast<ULONG>(piece), 0);
    bytes = bytes.subspan(piece);
  }
}

std::array<unsigned char, Sha256::DIGEST_SIZE> Sha256::finish() {
  std::array<unsigned char, DIGEST_SIZE> digest{};
  BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
  return digest;
}

}  // namespace murv
