#include "tests/support/stalled_lookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<unsigned long> stalled_lookups_begun{0};

using Lookup = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

extern "C" unsigned long murv_test_stalled_lookups_begun() {
  return stalled_lookups_begun.load();
}

// Takes the place of the C library's getaddrinfo in the programs linked with this library: the
// dynamic linker binds the first definition it finds, and this library comes before the C library.
extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                           addrinfo** result) noexcept {
  if (node != nullptr && murv::test::STALLED_LOOKUP_HOST == node) {
    ++stalled_lookups_begun;
    std::this_thread::sleep_for(murv::test::STALLED_LOOKUP_TIME);
    return EAI_NONAME;
  }
  // The next definition after this library's: the C library's own.
  const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "getaddrinfo"));
  return lookup != nullptr ? lookup(node, service, hints, result) : EAI_SYSTEM;
}
