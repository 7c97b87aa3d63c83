// Reading a package's manifest costs its central directory and one small entry, not the package's
// size: 40 MiB in a few entries reads about as fast as the small built-in package, and 40 MiB in
// many entries as fast as the same number of tiny entries. The generated packages hold stored
// random bytes, with the manifest last.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

#include "base/platform/system.h"
#include "bench/paired.h"
#include "engine/packages/builtin_packages.h"
#include "engine/packages/package_meta.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

// A package of `count` entries of `entry_size` random bytes each, stored, with the manifest last.
std::string generated_package(std::size_t count, std::size_t entry_size) {
  std::mt19937_64 random(42);
  test::ZipBuilder builder;
  for (std::size_t i = 0; i < count; ++i) {
    std::string data(entry_size, '\0');
    for (char& byte : data) {
      byte = static_cast<char>(random());
    }
    builder.add("res/data/" + std::to_string(i) + ".bin", std::move(data));
  }
  builder.add("meta.xml", test::meta_xml("com.example.generated", "1.0.0"));
  return builder.build();
}

constexpr std::size_t MIB = 1024 * 1024;
constexpr std::size_t MANY = 2560;

// 40 MiB in 16 entries and in 2,560 entries, and the same numbers of entries of 16 bytes each.
const std::string& large_few() {
  static const std::string package = generated_package(16, 40 * MIB / 16);
  return package;
}
const std::string& large_many() {
  static const std::string package = generated_package(MANY, 40 * MIB / MANY);
  return package;
}
const std::string& small_few() {
  static const std::string package = generated_package(16, 16);
  return package;
}
const std::string& small_many() {
  static const std::string package = generated_package(MANY, 16);
  return package;
}

void read_bytes(benchmark::State& state, std::span<const unsigned char> package) {
  for (auto _ : state) {
    Result<PackageMeta> meta = read_package_meta_bytes(package);
    if (!meta) {
      state.SkipWithError(meta.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(meta);
  }
  state.counters["package_bytes"] = static_cast<double>(package.size());
}

void read_file(benchmark::State& state, std::span<const unsigned char> package) {
  const test::TempDir temp;
  const std::filesystem::path path =
      temp.write("package.wotmod", {reinterpret_cast<const char*>(package.data()), package.size()});
  for (auto _ : state) {
    std::optional<platform::InputFile> file = open_package_file(path);
    Result<PackageMeta> meta =
        file ? read_package_meta_file(std::move(*file)) : fail("cannot open the package");
    if (!meta) {
      state.SkipWithError(meta.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(meta);
  }
  state.counters["package_bytes"] = static_cast<double>(package.size());
}

void BM_BuiltinModBytes(benchmark::State& state) {
  read_bytes(state, BUILTIN_MOD_PACKAGE);
}
void BM_BuiltinModFile(benchmark::State& state) {
  read_file(state, BUILTIN_MOD_PACKAGE);
}
void BM_40MiBFewEntriesBytes(benchmark::State& state) {
  read_bytes(state, test::as_bytes(large_few()));
}
void BM_40MiBFewEntriesFile(benchmark::State& state) {
  read_file(state, test::as_bytes(large_few()));
}
void BM_SmallFewEntriesBytes(benchmark::State& state) {
  read_bytes(state, test::as_bytes(small_few()));
}
void BM_SmallFewEntriesFile(benchmark::State& state) {
  read_file(state, test::as_bytes(small_few()));
}
void BM_40MiBManyEntriesBytes(benchmark::State& state) {
  read_bytes(state, test::as_bytes(large_many()));
}
void BM_40MiBManyEntriesFile(benchmark::State& state) {
  read_file(state, test::as_bytes(large_many()));
}
void BM_SmallManyEntriesBytes(benchmark::State& state) {
  read_bytes(state, test::as_bytes(small_many()));
}
void BM_SmallManyEntriesFile(benchmark::State& state) {
  read_file(state, test::as_bytes(small_many()));
}

BENCHMARK(BM_BuiltinModBytes);
BENCHMARK(BM_BuiltinModFile);
BENCHMARK(BM_40MiBFewEntriesBytes);
BENCHMARK(BM_40MiBFewEntriesFile);
BENCHMARK(BM_SmallFewEntriesBytes);
BENCHMARK(BM_SmallFewEntriesFile);
BENCHMARK(BM_40MiBManyEntriesBytes);
BENCHMARK(BM_40MiBManyEntriesFile);
BENCHMARK(BM_SmallManyEntriesBytes);
BENCHMARK(BM_SmallManyEntriesFile);

// libzip converts the DOS time of every entry while it reads the directory; with TZ unset the C
// library looks /etc/localtime up again at each conversion. A package of 20,000 entries opened
// with the zone settled as the application settles it at start (settle_local_time_zone), beside
// the floor TZ=UTC (no zone file at all); goal 1.2. The counter unset_ms is the same open with TZ
// unset, as it was before the zone was settled.
void BM_20000EntriesSettledZoneAgainstUtc(benchmark::State& state) {
  static const std::string package = generated_package(20000, 16);
  const std::span<const unsigned char> bytes = test::as_bytes(package);
  const char* inherited = std::getenv("TZ");
  const std::optional<std::string> saved =
      inherited ? std::optional<std::string>(inherited) : std::nullopt;
  const auto open_with = [&](const char* zone) {
    if (zone != nullptr) {
      ::setenv("TZ", zone, 1);
    } else {
      ::unsetenv("TZ");
      platform::settle_local_time_zone();
    }
    ::tzset();
    return read_package_meta_bytes(bytes).has_value();
  };
  bench::run_paired(
      state, [&] { return open_with(nullptr); }, [&] { return open_with("UTC"); }, 1.2);
  // The same open with TZ unset, timed apart: what every open cost before.
  using Clock = std::chrono::steady_clock;
  constexpr int UNSET_RUNS = 10;
  ::unsetenv("TZ");
  ::tzset();
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < UNSET_RUNS; ++i) {
    benchmark::DoNotOptimize(read_package_meta_bytes(bytes));
  }
  state.counters["unset_ms"] =
      std::chrono::duration<double>(Clock::now() - start).count() / UNSET_RUNS * 1e3;
  if (saved) {
    ::setenv("TZ", saved->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}
BENCHMARK(BM_20000EntriesSettledZoneAgainstUtc)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
