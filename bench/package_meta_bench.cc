// Reading a package's manifest costs its central directory and one small entry, not the package's
// size: 40 MiB in a few entries reads about as fast as the small built-in package, and 40 MiB in
// many entries as fast as the same number of tiny entries. The generated packages hold stored
// random bytes, with the manifest last.

#include <benchmark/benchmark.h>

#include <random>
#include <string>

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

}  // namespace
}  // namespace murv
