// Loading the stores a long play grows, at 10^3 to 10^5 entries: the settings archive
// "TQ_Setting" with N keys, a chapter's mail archive with N mails, and the settings store
// "settings.json" with 5*10^2 to 5*10^4 entries. Each is written once as the game
// writes it; an iteration reads it back whole. The size is the benchmark's argument. At the end, the time of each load
// beside the target (under 0.2 s at the top size) and the ratio per tenfold (10 when the cost grows linearly). Each
// load is one function of its own (Load*Once), so that `--load-once` can run one load alone under an instruction
// counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/files.h"
#include "engine/core/settings.h"
#include "foundation/log.h"
#include "foundation/tools.h"
#include "gamedata/chapter_archives.h"
#include "gamedata/file_manager.h"
#include "gamedata/template_data.h"
#include "tests/support/temp_world.h"

namespace {

testing_support::WorldFixture& World() {
  static testing_support::WorldFixture* w = [] {
    auto* fixture = new testing_support::WorldFixture;
    Log::SetForceOpenLog(false);
    FileManager::Init();
    return fixture;
  }();
  return *w;
}

std::string SavePath(const std::string& name) { return FileManager::savePath() + "/" + name; }

// The Base64 of the compact JSON, as a device stores a save.
void WriteSave(const std::string& name, const std::string& json) {
  if (!engine::files::WriteAtomic(SavePath(name), Q_SDK::Tools::Base64Encode(json))) std::abort();
}

// The three stores at size n, written as the game writes them; each gives its file's name.
std::string MakeSettingArchive(int n) {
  const std::string name = "TQ_Setting_" + std::to_string(n);
  std::string json = "{\"data\":{";
  for (int i = 0; i < n; ++i)
    json += (i ? ",\"" : "\"") + ("M1_Guide_Step_" + std::to_string(i)) + "\":{\"Value\":\"1\"}";
  json += "}}";
  WriteSave(name, json);
  return name;
}
std::string MakeMailArchive(int n) {
  const std::string name = "Mission" + std::to_string(n) + "Mail";
  std::string json = "{\"m_MailData\":{";
  for (int i = 0; i < n; ++i)
    json += (i ? ",\"" : "\"") + ("2_Mail_" + std::to_string(i)) + "\":" + (i % 2 ? "1" : "0");
  json += "}}";
  WriteSave(name, json);
  return name;
}
std::string MakeSettingsStore(int n) {
  const std::filesystem::path file = World().dataDir() / ("settings_" + std::to_string(n) + ".json");
  std::string json = "{";
  for (int i = 0; i < n; ++i) {
    json += (i ? ",\"" : "\"") + ("key_" + std::to_string(i)) + "\":";
    json += i % 3 == 0   ? "{\"int\":" + std::to_string(i) + "}"
            : i % 3 == 1 ? std::string("{\"float\":0.5}")
                         : "{\"string\":\"v" + std::to_string(i) + "\"}";
  }
  json += "}";
  if (!engine::files::WriteAtomic(file, json)) std::abort();
  return file.string();
}

// One load each, whole (the archive or store is let go again), and the entries it read.
[[gnu::noinline]] size_t LoadSettingArchiveOnce(const std::string& name) {
  return TemplateData::Create<Archive_SettingData>(name)->Entries().size();
}
[[gnu::noinline]] size_t LoadMailArchiveOnce(const std::string& name) {
  return Archive_MailData::Create(name)->GetAllMailData().size();
}
[[gnu::noinline]] size_t LoadSettingsStoreOnce(const std::string& file, int n) {
  return engine::SettingsStore(file).HasKey("key_" + std::to_string(n - 1)) ? static_cast<size_t>(n) : 0;
}

void BM_LoadSettingArchive(benchmark::State& state) {
  World();
  const int n = static_cast<int>(state.range(0));
  const std::string name = MakeSettingArchive(n);
  for (auto _ : state)
    if (static_cast<int>(LoadSettingArchiveOnce(name)) != n) state.SkipWithError("not every key was read");
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(SavePath(name)));
}
BENCHMARK(BM_LoadSettingArchive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_LoadMailArchive(benchmark::State& state) {
  World();
  const int n = static_cast<int>(state.range(0));
  const std::string name = MakeMailArchive(n);
  for (auto _ : state)
    if (static_cast<int>(LoadMailArchiveOnce(name)) != n) state.SkipWithError("not every mail was read");
}
BENCHMARK(BM_LoadMailArchive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_LoadSettingsStore(benchmark::State& state) {
  World();
  const int n = static_cast<int>(state.range(0));
  const std::string file = MakeSettingsStore(n);
  for (auto _ : state)
    if (static_cast<int>(LoadSettingsStoreOnce(file, n)) != n) state.SkipWithError("not every entry was read");
  state.counters["entries"] = n;
}
BENCHMARK(BM_LoadSettingsStore)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

class ScaleReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const std::string name = r.benchmark_name();
      const size_t slash = name.find('/');
      // Seconds per load, by size.
      times_[name.substr(0, slash)][std::stol(name.substr(slash + 1))] = r.GetAdjustedRealTime() / 1000.0;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, bySize] : times_) {
      std::printf("%s:", name.c_str());
      double previous = 0;
      for (const auto& [size, seconds] : bySize) {
        std::printf("  %ld: %.4f s", size, seconds);
        if (previous > 0) std::printf(" (x%.1f)", seconds / previous);
        previous = seconds;
      }
      std::printf("%s\n", previous > 0 && previous < 0.2 ? "  [top size under 0.2 s]" : "  [top size NOT under 0.2 s]");
    }
  }

 private:
  std::map<std::string, std::map<long, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // "--load-once setting|mail|store N": one load of that store at that size and nothing else, for
  // an instruction count of the load alone (valgrind --tool=callgrind
  // --toggle-collect='*Load*Once*').
  if (argc == 4 && std::string(argv[1]) == "--load-once") {
    World();
    const std::string what = argv[2];
    const int n = std::atoi(argv[3]);
    size_t read = 0;
    if (what == "setting") read = LoadSettingArchiveOnce(MakeSettingArchive(n));
    else if (what == "mail") read = LoadMailArchiveOnce(MakeMailArchive(n));
    else if (what == "store") read = LoadSettingsStoreOnce(MakeSettingsStore(n), n);
    std::printf("%s %d: %zu entries read\n", what.c_str(), n, read);
    return read == static_cast<size_t>(n) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  ScaleReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
