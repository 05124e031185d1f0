// The user identity file: save (encrypt, atomic write) and load (read, decrypt, parse).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "foundation/build_setting.h"
#include "foundation/secret_settings.h"
#include "tests/support/temp_world.h"

namespace {

struct IdentitySetup {
  // Declared before the world, which is built from its path and must be destroyed before the
  // directory goes.
  testing_support::TempDir dir;
  engine::World world{testing_support::OptionsFor(dir.path())};
  IdentitySetup() {
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // UseFile is given their path.
    std::ofstream(dir.path() / "s.json") << R"({"identityFileKey":"BenchKey0123456a"})";
    Quorvan::Core::SecretSettings::UseFile(dir.path() / "s.json");
    // Held by reference, so the values set here are in the shared data that the benchmarks save.
    auto& d = Quorvan::Core::UserData::GetData(true);
    d.tkId = "0123456789abcdef0123456789abcdef";
    d.idName = "测试用户";
    d.idNumber = "000000000000000000";
  }
};

void BM_IdentitySave(benchmark::State& state) {
  IdentitySetup setup;
  auto& d = Quorvan::Core::UserData::GetData(false);
  for (auto _ : state) benchmark::DoNotOptimize(d.Save());
}
BENCHMARK(BM_IdentitySave)->Unit(benchmark::kMicrosecond);

void BM_IdentityLoad(benchmark::State& state) {
  IdentitySetup setup;
  // Saved once before timing, so that each timed load has an identity file to read.
  Quorvan::Core::UserData::GetData(false).Save();
  for (auto _ : state) benchmark::DoNotOptimize(Quorvan::Core::UserData::GetData(true).tkId);
}
BENCHMARK(BM_IdentityLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
