// The filter that makes a picture smaller, alone (the picture already decoded, in memory): a
// chapter's background as the build renders it (twice its shown size) made into its size in a
// 720 x 1280 window, by the engine's filter at each width, and by pixman's separable
// convolution (Debian's libpixman-1, when the build found it) with its nearest kernel, the
// cubic of Mitchell and Netravali, at the same size. pixman is handed the pixels premultiplied;
// the engine's filter premultiplies them itself. Reads the built content.
#include <benchmark/benchmark.h>

#include <cstring>
#include <utility>
#include <vector>

#include "bench/built_background.h"
#include "engine/media/codecs.h"
#include "engine/media/resampler.h"

#if defined(QUORVAN_BENCH_PIXMAN)
#include <pixman.h>
#endif

namespace {

using engine::cpu::Width;

struct Background {
  int w = 0, h = 0, ow = 0, oh = 0;
  std::vector<uint8_t> bgra;  // straight
  std::vector<uint32_t> premultiplied;
  Background() {
    const BuiltBackground built = ReadBuiltBackground();
    if (built.png.empty()) return;
    auto image = engine::codecs::DecodePng(built.png);
    if (!image) return;
    w = image->width, h = image->height;
    ow = built.shownW, oh = built.shownH;
    bgra = std::move(image->rgba);
    for (size_t i = 0; i < bgra.size(); i += 4) std::swap(bgra[i], bgra[i + 2]);
    premultiplied.resize(bgra.size() / 4);
    for (int y = 0; y < h; ++y)
      engine::codecs::PremultiplyRow(premultiplied.data() + size_t(y) * w, bgra.data() + size_t(y) * w * 4, w);
  }
};
const Background& TheBackground() {
  static Background b;
  return b;
}

void BM_FilterBackground(benchmark::State& state) {
  const Background& b = TheBackground();
  if (b.bgra.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  const auto width = static_cast<Width>(state.range(0));
  if (!engine::cpu::Runs(width)) return state.SkipWithError("this machine does not run that width");
  for (auto _ : state) {
    engine::codecs::ArgbImage out;
    engine::codecs::Resampler r;
    r.Start(b.w, b.h, b.ow, b.oh, out, width);
    for (int y = 0; y < b.h; ++y) r.AddRow(y, b.bgra.data() + size_t(y) * b.w * 4);
    benchmark::DoNotOptimize(out.argb.data());
  }
  state.SetLabel(std::string(engine::cpu::NameOf(width)) + " " + std::to_string(b.w) + "x" + std::to_string(b.h) +
                 " to " + std::to_string(b.ow) + "x" + std::to_string(b.oh));
}
BENCHMARK(BM_FilterBackground)
    ->Arg(static_cast<int>(Width::Scalar))
    ->Arg(static_cast<int>(Width::Sse2))
    ->Arg(static_cast<int>(Width::Avx2))
    ->Unit(benchmark::kMillisecond);

#if defined(QUORVAN_BENCH_PIXMAN)
void BM_FilterBackgroundPixman(benchmark::State& state) {
  const Background& b = TheBackground();
  if (b.bgra.empty()) return state.SkipWithError("no built chapter 2 background (build the content first)");
  auto& in = const_cast<std::vector<uint32_t>&>(b.premultiplied);
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, b.w, b.h, in.data(), b.w * 4);
  const double sx = static_cast<double>(b.w) / b.ow, sy = static_cast<double>(b.h) / b.oh;
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(src, &t);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
      PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, 4, 4);
  pixman_image_set_filter(src, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
  std::vector<uint32_t> out(size_t(b.ow) * b.oh);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, b.ow, b.oh, out.data(), b.ow * 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, b.ow, b.oh);
    benchmark::DoNotOptimize(out.data());
  }
  free(params);
  pixman_image_unref(dst);
  pixman_image_unref(src);
  state.SetLabel("pixman cubic");
}
BENCHMARK(BM_FilterBackgroundPixman)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
