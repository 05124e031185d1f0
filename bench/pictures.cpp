// Decoding the game's largest pictures, a chapter's background as the build renders it
// (twice its shown size): whole at its own size as it was kept before, at the size it is drawn
// in a 720 x 1280 window, filtered down from the rows as they are read, and at that size from
// the copy the build made for that window, as the picture cache decodes it. Counters: the
// pixels kept, in MB. Reads the built content.
// Targets: a background decoded at its shown size keeps under a third of its whole decoding;
// decoded as the cache does, in half the time it took before the build's copies and the
// filter in integers (86 ms of one core for this background before them, on this machine).
#include <benchmark/benchmark.h>

#include "bench/built_background.h"
#include "engine/media/codecs.h"

namespace {

const BuiltBackground& TheBackground() {
  static const BuiltBackground b = ReadBuiltBackground();
  return b;
}

void BM_DecodeBackgroundWhole(benchmark::State& state) {
  const BuiltBackground& b = TheBackground();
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
  const BuiltBackground& b = TheBackground();
  if (b.png.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePngScaled(b.png, b.shownW, b.shownH);
    kept = image ? image->argb.size() * sizeof(uint32_t) : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
}
BENCHMARK(BM_DecodeBackgroundAtShownSize)->Unit(benchmark::kMillisecond);

void BM_DecodeBackgroundAsTheCacheDoes(benchmark::State& state) {
  const BuiltBackground& b = TheBackground();
  if (b.copy.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePngScaled(b.copy, b.shownW, b.shownH);
    kept = image ? image->argb.size() * sizeof(uint32_t) : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
  state.counters["read_KB"] = static_cast<double>(b.copy.size()) / 1024;
}
BENCHMARK(BM_DecodeBackgroundAsTheCacheDoes)->Unit(benchmark::kMillisecond);

// As the cache decodes it for a window twice as large (1440 x 2560), which draws it larger than
// the build rendered it: the whole picture, at its own size, premultiplied.
void BM_DecodeBackgroundAsTheCacheDoesForALargeWindow(benchmark::State& state) {
  const BuiltBackground& b = TheBackground();
  if (b.png.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  size_t kept = 0;
  for (auto _ : state) {
    auto image = engine::codecs::DecodePngScaled(b.png, 0, 0);
    kept = image ? image->argb.size() * sizeof(uint32_t) : 0;
    benchmark::DoNotOptimize(image);
  }
  state.counters["kept_MB"] = static_cast<double>(kept) / (1 << 20);
  state.counters["read_KB"] = static_cast<double>(b.png.size()) / 1024;
}
BENCHMARK(BM_DecodeBackgroundAsTheCacheDoesForALargeWindow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
