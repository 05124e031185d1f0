// Zip archives: packing a 200-file folder (best deflate, atomic archive write) and
// unpacking it again (checked entries, atomic file writes).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/zip_helper.h"
#include "tests/support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// 200 files of 1 to 8 KiB of loosely repetitive text in ten subfolders.
struct ZipSetup {
  // Must stay declared before the two paths, which are initialised from it. The archive lies
  // beside the staging folder, not in it, so packing does not take in its own output.
  testing_support::TempDir dir;
  fs::path folder = dir.path() / "staging";
  fs::path archive = dir.path() / "staging.zip";
  ZipSetup() {
    for (int i = 0; i < 200; ++i) {
      const fs::path sub = folder / ("chapter" + std::to_string(i % 10));
      fs::create_directories(sub);
      std::string text;
      // File 1 gives 37 % 7 = 2, so 3072 bytes; the largest size is 7168. The text may pass it by
      // part of a line.
      const size_t size = 1024 + static_cast<size_t>(i * 37 % 7) * 1024;
      while (text.size() < size)
        text += "{\"key\":\"item" + std::to_string(text.size() * 31 % 977) + "\",\"done\":1}\n";
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // before anything packs it.
      std::ofstream(sub / ("save" + std::to_string(i) + ".json"), std::ios::binary) << text;
    }
  }
};

void BM_ZipFolder200Files(benchmark::State& state) {
  ZipSetup setup;
  for (auto _ : state)
    benchmark::DoNotOptimize(Q_SDK::ZipHelper::ZipFolder(setup.folder.string(), setup.archive.string()));
  // Read after the loop, since the archive exists only once ZipFolder has run.
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(setup.archive));
}
BENCHMARK(BM_ZipFolder200Files)->Unit(benchmark::kMicrosecond);

void BM_UnZip200Files(benchmark::State& state) {
  ZipSetup setup;
  // Packed once before the loop, so only unpacking is timed; each iteration unpacks into the same
  // target folder.
  Q_SDK::ZipHelper::ZipFolder(setup.folder.string(), setup.archive.string());
  const std::string target = (setup.dir.path() / "restored").string();
  for (auto _ : state)
    benchmark::DoNotOptimize(Q_SDK::ZipHelper::UnzipArchive(setup.archive.string(), target, "", true));
}
BENCHMARK(BM_UnZip200Files)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
