// The digest of the application's own executable, which may be as large as 40 MiB, is made on
// every self-update check. This measures file_sha256_hex over a file of that size.
//
// To compare with the system's tool on the same data, keep the file and time both:
//   head -c 41943040 /dev/urandom > /tmp/murv-40m.bin
//   time sha256sum /tmp/murv-40m.bin
//   MURV_BENCH_FILE=/tmp/murv-40m.bin build/bench/bench_digest
// The two digests must match (the benchmark prints its digest as the label), and
// file_sha256_hex should take no longer than sha256sum's real time; both read the file from the
// page cache after the first run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "base/digest.h"
#include "tests/support/temp_dir.h"

namespace murv {
namespace {

constexpr std::size_t FILE_SIZE = 40u * 1024u * 1024u;

void file_sha256_hex_40mib(benchmark::State& state) {
  const test::TempDir folder;
  std::filesystem::path path;
  if (const char* given = std::getenv("MURV_BENCH_FILE")) {
    path = given;
  } else {
    std::string bytes(FILE_SIZE, '\0');
    std::mt19937_64 random(42);
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const std::uint64_t value = random();
      std::memcpy(bytes.data() + i, &value, 8);
    }
    path = folder.write("app.exe", bytes);
  }
  const std::uintmax_t size = std::filesystem::file_size(path);
  std::string digest;
  for (auto _ : state) {
    Result<std::string> result = file_sha256_hex(path);
    if (!result) {
      state.SkipWithError(result.error().c_str());
      return;
    }
    digest = std::move(*result);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.SetLabel(digest);
}
BENCHMARK(file_sha256_hex_40mib)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
