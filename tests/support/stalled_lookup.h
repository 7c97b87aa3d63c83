#pragma once

#include <chrono>
#include <string_view>

// A name lookup that stalls, as it does behind a broken or captive DNS server, for the test and
// the benchmark of a stop during a lookup. The programs that use it are linked with the library
// murv_stalled_lookup (tests/support/stalled_lookup.cc) ahead of the C library, whose getaddrinfo
// it takes the place of: for STALLED_LOOKUP_HOST it sleeps for STALLED_LOOKUP_TIME and then finds
// nothing; every other name goes to the C library's own lookup. It is a Linux library: the
// Windows build's tests leave out the case that needs it.
namespace murv::test {

inline constexpr std::string_view STALLED_LOOKUP_HOST = "stalled-lookup.test";
// Longer than the tests' bound against a hang, so that a client that waits for the lookup to end
// is seen failing.
inline constexpr std::chrono::seconds STALLED_LOOKUP_TIME{180};

}  // namespace murv::test

// How many lookups of STALLED_LOOKUP_HOST have begun in this process.
extern "C" unsigned long murv_test_stalled_lookups_begun();
