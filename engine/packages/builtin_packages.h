#pragma once

#include <span>
#include <string>

// The two mod packages that the executable carries as read-only data, and the three texts derived
// from them once per process.
namespace murv {

namespace embedded {
extern const std::span<const unsigned char> builtin_mod_package;
extern const std::span<const unsigned char> builtin_gameface_package;
}  // namespace embedded

// The client modification's package (id com.murv.client) and the OpenWG.Gameface package (id
// net.openwg.gameface), each one whole ZIP archive, unchanged for the life of the process.
inline constexpr const std::span<const unsigned char>& BUILTIN_MOD_PACKAGE =
    embedded::builtin_mod_package;
inline constexpr const std::span<const unsigned char>& BUILTIN_GAMEFACE_PACKAGE =
    embedded::builtin_gameface_package;

// The version in the manifest of a package held in memory, or the empty text when the package
// cannot be read.
[[nodiscard]] std::string package_version_of_bytes(std::span<const unsigned char> bytes);

// The initialisers of the once-initialised texts below; call them only through those.
[[nodiscard]] std::string init_builtin_mod_version();
[[nodiscard]] std::string init_builtin_gameface_version();
[[nodiscard]] std::string init_builtin_mod_sha256();

// A text computed by its initialiser the first time any thread asks for it and kept, unchanged,
// until the process ends. Threads that ask while it is being computed wait for it.
template <std::string (*Init)()>
class OnceText {
 public:
  [[nodiscard]] const std::string& get() const {
    static const std::string value = Init();
    return value;
  }
  [[nodiscard]] const std::string& operator*() const { return get(); }
  [[nodiscard]] const std::string* operator->() const { return &get(); }
};

// The built-in mod package's version ("0.3.0").
inline constexpr OnceText<&init_builtin_mod_version> BUILTIN_MOD_VERSION{};
// The built-in OpenWG.Gameface package's version ("1.2.2").
inline constexpr OnceText<&init_builtin_gameface_version> BUILTIN_GAMEFACE_VERSION{};
// The SHA-256 of the built-in mod package, as 64 lower-case hex digits.
inline constexpr OnceText<&init_builtin_mod_sha256> BUILTIN_MOD_SHA256{};

}  // namespace murv
