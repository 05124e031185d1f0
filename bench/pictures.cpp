// Decoding the game's largest pictures, a chapter's background as the build renders it
// (twice its shown size): whole at its own size as it was kept before, at the size it is drawn
// in a 720 x 1280 window, filtered down from the rows as they are read, and at that size from
// the copy the build made for that window, as the picture cache decodes it. Counters: the
// pixels kept, in MB. Reads the built content.
// Targets: a background decoded at its shown size keeps under a third of its whole decoding;
// decoded as the cache does, in half the time it took before the build's copies and the
// filter in integers (86 ms of one core for this background before them, on this machine).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/media/codecs.h"
#include "engine/media/picture_cache.h"
#include "engine/engine.h"

namespace {

struct Background {
  std::string png, copy;  // the whole picture; what the cache reads at the window's size
  engine::Vector2 units;
  int w = 0, h = 0;
  Background() {
    const std::string file = engine::ResolveFolders({}).assets + "/Android/chapter2_textures";
    auto bundle = engine::AssetBundle::LoadFromFile(file);
    if (!bundle) return;
    auto sprite = bundle->LoadAsset<engine::Sprite>("m2_street1");
    if (!sprite || !sprite->texture() || !sprite->texture()->picture()) return;
    auto picture = sprite->texture()->picture();
    units = picture->units();
    // 720 x 1280 over the game's reference of 640 x 1136, matched by width.
    constexpr float kScale = 720.0f / 640.0f;
    w = static_cast<int>(std::lround(units.x * kScale)), h = static_cast<int>(std::lround(units.y * kScale));
    // The picture's bytes as the cache reads them.
    if (!picture->Read(png, nullptr)) png.clear();
    if (!picture->ReadFor(w, h, copy, nullptr)) copy.clear();
    bundle->Unload(true);
  }
};

const Background& TheBackground() {
  static Background b;
  return b;
}

void BM_DecodeBackgroundWhole(benchmark::State& state) {
  const Background& b = TheBackground();
  if (b.png.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePng(b.png);
    kept = image ? image->rgba.size() : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(BM_DecodeBackgroundWhole)->Unit(benchmark::kMillisecond);

void BM_DecodeBackgroundAtShownSize(benchmark::State& state) {
  const Background& b = TheBackground();
  if (b.png.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePngScaled(b.png, b.w, b.h);
    kept = image ? image->argb.size() * sizeof(uint32_t) : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(BM_DecodeBackgroundAtShownSize)->Unit(benchmark::kMillisecond);

void BM_DecodeBackgroundAsTheCacheDoes(benchmark::State& state) {
  const Background& b = TheBackground();
  if (b.copy.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePngScaled(b.copy, b.w, b.h);
    kept = image ? image->argb.size() * sizeof(uint32_t) : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
  state.counters["read_KB"] = static_cast<double>(b.copy.size()) / 1024;
}
BENCHMARK(BM_DecodeBackgroundAsTheCacheDoes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
