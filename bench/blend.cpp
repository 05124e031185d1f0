// The drawing's full-frame loops at the window's default size (720 x 1280), against the floor
// of copying a frame: every width of the engine's loops, and pixman's (Debian's libpixman-1,
// when the build found it) for the same work. The pictures are premultiplied, with the mix of
// wholly clear, wholly opaque and translucent runs of a drawn picture; the veil is the windows'
// dimming (black at 60 %).
// Target: each of the widest loops within 1.5 x the copy.
//   bench_blend --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/desktop/blend.h"

#if defined(QUORVAN_BENCH_PIXMAN)
#include <pixman.h>
#endif

namespace {

namespace blend = engine::desktop::blend;
using engine::cpu::Width;

constexpr int kW = 720, kH = 1280;
constexpr uint32_t kVeil = 0x99000000u;  // black at 60 %, premultiplied
constexpr uint32_t kTint = 0xCCB0A080u;  // a text colour at 80 %, premultiplied

struct Frames {
  std::vector<uint32_t> picture, under, target;
  Frames() : picture(size_t{kW} * kH), under(size_t{kW} * kH), target(size_t{kW} * kH) {
    std::mt19937 rng(65);
    for (size_t i = 0; i < picture.size();) {
      // As a drawing has them: clear around its shapes, opaque inside, soft at their edges.
      const bool inside = rng() % 2 != 0;
      const size_t run = 20 + rng() % 200;
      for (size_t k = 0; k < run && i < picture.size(); ++k, ++i)
        picture[i] = inside ? 0xFF000000u | (rng() & 0xFFFFFFu) : 0;
      for (int e = 0; e < 2 && i < picture.size(); ++e, ++i)
        picture[i] = blend::Premultiply((rng() % 256) << 24 | (rng() & 0xFFFFFFu));
    }
    for (uint32_t& p : under) p = 0xFF000000u | (rng() & 0xFFFFFFu);
  }
};
Frames& TheFrames() {
  static Frames f;
  return f;
}

// Pixels a second, beside the time of a frame.
void Report(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kW * kH); }

void BM_FrameCopy(benchmark::State& state) {
  Frames& f = TheFrames();
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      std::memcpy(f.target.data() + size_t{kW} * y, f.under.data() + size_t{kW} * y, sizeof(uint32_t) * kW);
    benchmark::ClobberMemory();
  }
  Report(state);
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The same by the engine's row copy (the C library's takes its string instruction for rows this
// long, slow on some processors where the rows' addresses fall badly).
void BM_FrameCopyRows(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  Frames& f = TheFrames();
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) loops->copy(f.target.data() + size_t{kW} * y, f.under.data() + size_t{kW} * y, kW);
    benchmark::ClobberMemory();
  }
  state.SetLabel(engine::cpu::NameOf(static_cast<Width>(state.range(0))));
  Report(state);
}

// The dimmed layer put back: the veil over what lies under it (a frame's rows from another).
void BM_FrameFillOverFrom(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  Frames& f = TheFrames();
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      loops->fillOverFrom(f.target.data() + size_t{kW} * y, f.under.data() + size_t{kW} * y, kW, kVeil);
    benchmark::ClobberMemory();
  }
  state.SetLabel(engine::cpu::NameOf(static_cast<Width>(state.range(0))));
  Report(state);
}
// A fade's step over a layer drawn again: kept and dimmed in one pass, and as it was done
// before, a copy into the layer and then the dimming from it.
void BM_FrameKeepFillOver(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  const bool apart = state.range(1) != 0;
  Frames& f = TheFrames();
  std::vector<uint32_t> layer(f.under.size());
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) {
      uint32_t* d = f.target.data() + size_t{kW} * y;
      uint32_t* keep = layer.data() + size_t{kW} * y;
      loops->copy(d, f.under.data() + size_t{kW} * y, kW);  // the layer as it is drawn
      if (apart) {
        loops->copy(keep, d, kW);
        loops->fillOverFrom(d, keep, kW, kVeil);
      } else {
        loops->keepFillOver(keep, d, kW, kVeil);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetLabel(std::string(engine::cpu::NameOf(static_cast<Width>(state.range(0)))) +
                 (apart ? " copy, then dim" : " kept and dimmed"));
  Report(state);
}
// A picture over the frame.
void BM_FrameOver(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  Frames& f = TheFrames();
  // What lies under does not change the work: blended again and again over itself.
  f.target = f.under;
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y) loops->over(f.target.data() + size_t{kW} * y, f.picture.data() + size_t{kW} * y, kW);
    benchmark::ClobberMemory();
  }
  state.SetLabel(engine::cpu::NameOf(static_cast<Width>(state.range(0))));
  Report(state);
}
// A tinted picture (a text line in its colour) over the frame.
void BM_FrameOverModulated(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  Frames& f = TheFrames();
  for (auto _ : state) {
    for (int y = 0; y < kH; ++y)
      loops->overModulated(f.target.data() + size_t{kW} * y, f.picture.data() + size_t{kW} * y, kW, kTint);
    benchmark::ClobberMemory();
  }
  state.SetLabel(engine::cpu::NameOf(static_cast<Width>(state.range(0))));
  Report(state);
}
// A picture drawn scaled over the whole frame, as a zoom draws a room: the source columns of the
// target's as the renderer works them out (16.16 fixed point, from the pixel centres). Scales
// of a hundredth: 250 is a close-up's zoom at its largest, 110 a zoom's first steps, 75 a
// picture made smaller. Kinds: 0 opaque (a copy), every row fetched; 1 over, 2 over tinted;
// 3 opaque as the renderer draws it, an enlarged picture's repeated rows copied from the row
// above.
void BM_FrameScaled(benchmark::State& state) {
  const blend::RowLoops* loops = blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!loops) return state.SkipWithError("this machine does not run that width");
  const int scale = static_cast<int>(state.range(1)), kind = static_cast<int>(state.range(2));
  Frames& f = TheFrames();
  // The source: as many pixels as the frame shows of it, tiled from the frame-sized pictures.
  const int sw = kW * 100 / scale, sh = kH * 100 / scale;
  const std::vector<uint32_t>& tile = kind == 0 || kind == 3 ? f.under : f.picture;
  std::vector<uint32_t> px(size_t{static_cast<size_t>(sw)} * static_cast<size_t>(sh));
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x)
      px[static_cast<size_t>(y) * static_cast<size_t>(sw) + static_cast<size_t>(x)] =
          tile[static_cast<size_t>(y % kH) * kW + static_cast<size_t>(x % kW)];
  const int64_t incx = (int64_t{sw} << 16) / kW, incy = (int64_t{sh} << 16) / kH;
  blend::Columns columns;
  columns.Set(incx / 2, incx, kW, sw);
  f.target = f.under;
  for (auto _ : state) {
    int lastSy = -1;
    for (int y = 0; y < kH; ++y) {
      const int sy = static_cast<int>((incy / 2 + y * incy) >> 16);
      const uint32_t* src = px.data() + static_cast<size_t>(sw) * static_cast<size_t>(sy);
      uint32_t* d = f.target.data() + size_t{kW} * y;
      if (kind == 3 && sy == lastSy) loops->copy(d, d - kW, kW);
      else if (kind == 0 || kind == 3) loops->gather(d, src, columns);
      else if (kind == 1) loops->gatherOver(d, src, columns);
      else loops->gatherOverModulated(d, src, columns, kTint);
      lastSy = sy;
    }
    benchmark::ClobberMemory();
  }
  static const char* const kKinds[] = {" copy", " over", " tinted", " copy, repeated rows copied"};
  state.SetLabel(std::string(engine::cpu::NameOf(static_cast<Width>(state.range(0)))) + kKinds[kind]);
  Report(state);
}

#define QUORVAN_WIDTHS \
  ->Arg(static_cast<int>(Width::Scalar))->Arg(static_cast<int>(Width::Sse2))->Arg(static_cast<int>(Width::Avx2))
BENCHMARK(BM_FrameCopyRows) QUORVAN_WIDTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFillOverFrom) QUORVAN_WIDTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOver) QUORVAN_WIDTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverModulated) QUORVAN_WIDTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameKeepFillOver)
    ->ArgsProduct({{static_cast<int>(Width::Scalar), static_cast<int>(Width::Sse2), static_cast<int>(Width::Avx2)},
                   {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameScaled)
    ->ArgsProduct({{static_cast<int>(Width::Scalar), static_cast<int>(Width::Sse2), static_cast<int>(Width::Avx2)},
                   {75, 110, 250},
                   {0, 1, 2, 3}})
    ->Unit(benchmark::kMicrosecond);

#if defined(QUORVAN_BENCH_PIXMAN)
// The same work by pixman, on images over the same pixels (a8r8g8b8 is premultiplied ARGB).
pixman_image_t* Wrap(std::vector<uint32_t>& px) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, px.data(), kW * 4);
}
pixman_color_t ColourOf(uint32_t p) {
  auto c = [](uint32_t v) { return static_cast<uint16_t>(v * 257); };
  return {c((p >> 16) & 255), c((p >> 8) & 255), c(p & 255), c(p >> 24)};
}

// The veil over what lies under it: pixman has no "over from another", so a copy, then the fill.
void BM_FrameFillOverFromPixman(benchmark::State& state) {
  Frames& f = TheFrames();
  pixman_image_t *dst = Wrap(f.target), *src = Wrap(f.under);
  const pixman_color_t veil = ColourOf(kVeil);
  pixman_image_t* solid = pixman_image_create_solid_fill(&veil);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(solid);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetLabel("pixman");
  Report(state);
}
// The veil over the frame in place (FillOver), which pixman does in one pass.
void BM_FrameFillOverInPlace(benchmark::State& state) {
  Frames& f = TheFrames();
  const bool pixman = state.range(0) < 0;
  const blend::RowLoops* loops = pixman ? nullptr : blend::LoopsOf(static_cast<Width>(state.range(0)));
  if (!pixman && !loops) return state.SkipWithError("this machine does not run that width");
  f.target = f.under;
  pixman_image_t* dst = Wrap(f.target);
  const pixman_color_t veil = ColourOf(kVeil);
  pixman_image_t* solid = pixman_image_create_solid_fill(&veil);
  for (auto _ : state) {
    if (pixman) pixman_image_composite32(PIXMAN_OP_OVER, solid, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    else
      for (int y = 0; y < kH; ++y)
        loops->fillOverFrom(f.target.data() + size_t{kW} * y, f.target.data() + size_t{kW} * y, kW, kVeil);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(solid);
  pixman_image_unref(dst);
  state.SetLabel(pixman ? "pixman" : engine::cpu::NameOf(static_cast<Width>(state.range(0))));
  Report(state);
}
void BM_FrameOverPixman(benchmark::State& state) {
  Frames& f = TheFrames();
  pixman_image_t *dst = Wrap(f.target), *src = Wrap(f.picture);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetLabel("pixman");
  Report(state);
}
// A tint of four channels is not a mask of pixman's (its component alpha dims each channel of
// what lies under by its own alpha): the picture tinted into a scratch frame, then over.
void BM_FrameOverModulatedPixman(benchmark::State& state) {
  Frames& f = TheFrames();
  std::vector<uint32_t> scratch(f.picture.size());
  pixman_image_t *dst = Wrap(f.target), *src = Wrap(f.picture), *tinted = Wrap(scratch);
  const pixman_color_t tint = ColourOf(kTint);
  pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
  pixman_image_set_component_alpha(mask, 1);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src, mask, tinted, 0, 0, 0, 0, 0, 0, kW, kH);
    pixman_image_composite32(PIXMAN_OP_OVER, tinted, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(mask);
  pixman_image_unref(tinted);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.SetLabel("pixman");
  Report(state);
}
BENCHMARK(BM_FrameFillOverFromPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFillOverInPlace)->Arg(-1) QUORVAN_WIDTHS->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverModulatedPixman)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace

BENCHMARK_MAIN();
