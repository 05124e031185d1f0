// One SaveDo on a chapter archive of 2,000 keys, end to end, beside a plain atomic write of
// the same bytes. Prints both means and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "foundation/file_util.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "gamedata/data_mgr.h"
#include "gamedata/file_manager.h"
#include "gamedata/game_data_manager.h"
#include "tests/support/temp_world.h"

namespace {

constexpr int kKeys = 2000;

// Builds the archive both benchmarks work on. The file has to be written before the manager is
// initialised and asked for mission 1, so that the load finds all 2,000 keys.
struct SaveWorld {
  testing_support::WorldFixture fixture;
  SaveWorld() {
    Log::SetForceOpenLog(false);
    FileManager::Init();
    GameDataManager::ResetStatics();
    // A chapter archive of 2,000 keys, written once as the game would have left it.
    Quorvan::Core::Json data = Quorvan::Core::Json::object();
    for (int i = 0; i < kKeys; ++i) data["M1_Operation_" + std::to_string(i)] = {{"Value", "1"}};
    FileManager::SaveText("Mission1", Quorvan::Core::Json{{"data", data}}.dump(), true);
    GameDataManager::Init();
    GameDataManager::GetMissionDatas(1);
  }
  // Runs before the fixture member is destroyed, so the statics are reset while its world still
  // exists.
  ~SaveWorld() { GameDataManager::ResetStatics(); }
};

// Built on the first call and kept until exit: the library may call a benchmark function several
// times while it settles the iteration count, and the setup is not repeated.
SaveWorld& World() {
  static SaveWorld w;
  return w;
}

void BM_SaveDo(benchmark::State& state) {
  World();
  int i = 0;
  for (auto _ : state) {
    DataMgr::SaveDo("M1_Operation_" + std::to_string(i), (i & 1) ? "1" : "2");
    // After key 1999 comes key 0 again, so saves only touch keys the setup wrote and the entry
    // count checked below stays at 2,000.
    i = (i + 1) % kKeys;
  }
  if (GameDataManager::m_ArcMissionData->Entries().size() != kKeys) state.SkipWithError("the archive grew");
}
BENCHMARK(BM_SaveDo)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PlainAtomicWrite(benchmark::State& state) {
  World();
  const std::string path = FileManager::savePath() + "/Mission1";
  // Read once, outside the timing; the loop then writes the archive's current bytes back to the
  // same path.
  const std::string bytes = *engine::files::ReadAll(path);
  for (auto _ : state) benchmark::DoNotOptimize(Quorvan::Core::FileUtil::WriteFileByPath(path, bytes));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainAtomicWrite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints the usual console report and also keeps each benchmark's time, to compare the two at the
// end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      // Aggregates and failed runs are left out; with repetitions, the last one under a name wins.
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    double save = 0, plain = 0;
    for (const auto& [name, t] : times_) {
      // Matched by prefix because the library appends settings such as the minimum time to the
      // name.
      if (name.rfind("BM_SaveDo", 0) == 0) save = t;
      if (name.rfind("BM_PlainAtomicWrite", 0) == 0) plain = t;
    }
    // A benchmark that was filtered out or failed leaves 0, and then no ratio is printed. With 300
    // us against 250 us it is 1.20.
    if (save > 0 && plain > 0)
      std::printf("SaveDo %.1f us, plain atomic write %.1f us, ratio %.2f (target under 1.5)\n", save, plain,
                  save / plain);
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the reporter can be passed in.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
