#pragma once

#include <array>
#include <memory>
#include <span>

namespace murv {

// One running SHA-256 over bytes given piece by piece. The platform's own cryptography does the
// work (OpenSSL here, BCrypt on Windows); it fails only when out of memory, which this program
// does not survive anyway, so the steps report nothing.
class Sha256 {
 public:
  static constexpr std::size_t DIGEST_SIZE = 32;

  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::span<const unsigned char> bytes);
  // The digest of everything given so far; the object is used up.
  [[nodiscard]] std::array<unsigned char, DIGEST_SIZE> finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace murv
