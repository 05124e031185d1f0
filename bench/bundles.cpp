// Asynchronous open of the five start-up bundles (500 assets in all), and loading every
// asset of them, in milliseconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <thread>

#include "engine/assets/asset_bundle.h"
#include "engine/media/codecs.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;

// The packed bundles both benches open, written to a temporary folder once by the constructor and
// removed by the destructor. `files` holds the bundles' paths in the order they were packed, which
// is also the order OpenAll opens them in.
struct Content {
  fs::path root;
  std::vector<std::string> files;
  Content() {
    std::random_device rd;
    // A random number in the name keeps two runs at once from sharing a folder, since the
    // destructor removes all of it.
    root = fs::temp_directory_path() / ("quorvan-bench-" + std::to_string(rd()));
    // 500 assets: tables, sprites, sounds, settings and materials, templates.
    Pack("gamedatas", "text", "json", 120, [](int i) {
      std::string rows;
      // Table i numbers its rows from i * 100: table 3 has IDs 300 to 339, so with 40 rows a table
      // no two tables share an ID.
      for (int r = 0; r < 40; ++r)
        rows += (r ? "," : "") + std::string("{\"ID\":") + std::to_string(i * 100 + r) + ",\"Name\":\"row\"}";
      return "{\"rows\":[" + rows + "]}";
    });
    Pack("textures", "sprite", "png", 160, [](int i) {
      engine::codecs::RgbaImage img{64, 64, std::vector<uint8_t>(64 * 64 * 4, uint8_t(i))};
      return engine::codecs::EncodePng(img);
    });
    Pack("sounds", "audio", "wav", 80,
         [](int i) { return engine::codecs::EncodeWav(std::vector<int16_t>(4410, int16_t(i * 10)), 1, 22050); });
    Pack("others", "settings", "json", 60, [](int i) { return "{\"id\":" + std::to_string(i) + ",\"on\":true}"; });
    Pack("prefabs", "template", "json", 80, [](int i) {
      return "{\"name\":\"P" + std::to_string(i) + "\",\"children\":[{\"name\":\"A\"},{\"name\":\"B\"}]}";
    });
  }
  ~Content() {
    std::error_code ec;
    // The error_code form does not throw on a failed removal, which in a destructor would end the
    // program.
    fs::remove_all(root, ec);
  }
  // Writes `count` files, `make(i)` giving the bytes of file i, then a manifest that gives the
  // whole folder one asset type, and packs them. The manifest and the files must be on disk before
  // PackBundle reads the folder.
  template <class Make>
  void Pack(const std::string& name, const std::string& type, const std::string& ext, int count, Make make) {
    const fs::path dir = root / "src" / name;
    fs::create_directories(dir / "files");
    for (int i = 0; i < count; ++i)
      engine::files::WriteAtomic(dir / "files" / (name + std::to_string(i) + "." + ext), make(i));
    engine::files::WriteAtomic(dir / "manifest.json",
                               "{\"folders\":[{\"folder\":\"files\",\"type\":\"" + type + "\"}]}");
    const fs::path out = root / "Android" / name;
    std::string error;
    if (!engine::PackBundle(dir, name, out, &error)) std::fprintf(stderr, "%s\n", error.c_str());
    files.push_back(out.string());
  }
};

Content& TheContent() {
  static Content c;
  return c;
}

std::vector<std::shared_ptr<engine::AssetBundle>> OpenAll(engine::World& world) {
  std::vector<std::shared_ptr<engine::AssetBundleCreateRequest>> requests;
  // Every open is requested before the first is waited for, so the five can overlap and the time
  // is not that of five opens in a row.
  for (const auto& f : TheContent().files) requests.push_back(engine::AssetBundle::LoadFromFileAsync(f));
  std::vector<std::shared_ptr<engine::AssetBundle>> bundles;
  for (auto& r : requests) {
    while (!r->isDone()) {
      // The world is stepped while a request is pending, and the yield gives other threads the
      // processor instead of spinning.
      world.Step();
      std::this_thread::yield();
    }
    bundles.push_back(r->assetBundle());
  }
  return bundles;
}

void BM_OpenStartUpBundlesAsync(benchmark::State& state) {
  engine::World world;
  TheContent();  // packed once, outside the timing
  for (auto _ : state) {
    auto bundles = OpenAll(world);
    state.PauseTiming();
    // Unloaded outside the timing, so that the next round opens its bundles afresh rather than
    // finding them open.
    engine::AssetBundle::UnloadAllAssetBundles(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenStartUpBundlesAsync)->Unit(benchmark::kMillisecond);

void BM_OpenAndLoadEveryAsset(benchmark::State& state) {
  engine::World world;
  TheContent();
  size_t assets = 0;
  for (auto _ : state) {
    auto bundles = OpenAll(world);
    // Set back each round, so the counter shows one round's assets and not the sum over all
    // iterations.
    assets = 0;
    for (auto& b : bundles) assets += b->LoadAllAssets().size();
    state.PauseTiming();
    engine::AssetBundle::UnloadAllAssetBundles(true);
    state.ResumeTiming();
  }
  state.counters["assets"] = static_cast<double>(assets);
}
BENCHMARK(BM_OpenAndLoadEveryAsset)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
