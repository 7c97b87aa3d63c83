// The cost of an installation against the loopback site:
//  - UpToDate: the installed package is current, so an installation costs one latest-release
//    request and one digest of the installed file, nothing more;
//  - FullDownload: a 1.5 MB release downloaded, verified and written (the cache emptied first).
// Run: build/bench/bench_mod_install

#include <benchmark/benchmark.h>

#include <random>

#include "base/digest.h"
#include "engine/packages/installed_package.h"
#include "engine/packages/mod_install.h"
#include "tests/support/loopback_site.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_fixture.h"

namespace murv {
namespace {

struct Bench {
  Bench(std::string package)
      : package(std::move(package)),
        local("LOCALAPPDATA", (temp / "local").string()),
        base("MURV_API_BASE", site.base()),
        game{temp / "game", "1.0.0"} {
    site.on("/api/client-mod/latest",
            test::json_reply(R"({"version":"0.4.0","sha256":")" + sha256_hex(this->package) +
                             R"(","size":)" + std::to_string(this->package.size()) + "}"));
    test::ScriptedReply download;
    download.body = this->package;
    download.content_type = "application/octet-stream";
    site.on("/api/client-mod/download", download);
  }

  test::TempDir temp;
  test::LoopbackSite site;
  std::string package;
  test::ScopedEnv local;
  test::ScopedEnv base;
  GameInfo game;
  ModInstaller installer;
};

std::string large_release() {
  std::mt19937 random(7);
  std::string filler(1'500'000, '\0');
  for (char& c : filler)
    c = static_cast<char>(random());
  return test::ZipBuilder()
      .add("meta.xml", test::meta_xml("com.murv.client", "0.4.0"))
      .add("res/payload.bin", filler)
      .build();
}

void UpToDate(benchmark::State& state) {
  Bench bench(large_release());
  if (!bench.installer.install_mod(bench.game)) {
    state.SkipWithError("the first installation failed");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(bench.installer.install_mod(bench.game));
  }
}
BENCHMARK(UpToDate)->Unit(benchmark::kMicrosecond);

void FullDownload(benchmark::State& state) {
  Bench bench(large_release());
  for (auto _ : state) {
    std::filesystem::remove(cached_mod_path());
    std::filesystem::remove(installed_mod_path(bench.game));
    benchmark::DoNotOptimize(bench.installer.install_mod(bench.game));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.package.size()));
}
BENCHMARK(FullDownload)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
