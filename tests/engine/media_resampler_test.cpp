// The filter that makes pictures smaller as they are decoded: every vector width against the
// scalar rule, pixel for pixel, and the rule in integers against the same filter in real
// numbers, over random pictures of every kind of alpha, their edges and sizes narrower than
// the filter included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/media/codecs.h"
#include "engine/media/resampler.h"

namespace {

using engine::codecs::ArgbImage;
using engine::codecs::Resampler;
using engine::cpu::Width;

// Straight b, g, r, a bytes: wholly clear, wholly opaque or between, alone or in runs; smooth
// (a gradient with noise) or random.
std::vector<uint8_t> Picture(std::mt19937& rng, int w, int h, bool smooth) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    int kind = 0, left = 0;
    for (int x = 0; x < w; ++x) {
      // Alpha comes in runs: kind 0 is clear, 1 opaque, 2 random per pixel. A drawn count of n
      // gives n + 1 pixels, since the pixel that draws it belongs to the run, so runs last from 1
      // to 9.
      if (left-- <= 0) kind = static_cast<int>(rng() % 3), left = static_cast<int>(rng() % 9);
      uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
      for (int c = 0; c < 3; ++c)
        p[c] = smooth ? static_cast<uint8_t>((x * 255 / std::max(1, w - 1) + y * 7 * (c + 1) + rng() % 9) % 256)
                      : static_cast<uint8_t>(rng());
      // Clear pixels keep their colour bytes, so a filter that forgot to premultiply would let
      // hidden colour bleed into its neighbours.
      p[3] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng());
    }
  }
  return px;
}

// Start is given the output and the rows follow from top to bottom; AddRow has no output argument,
// so out must stay alive until the last row is in.
ArgbImage Resample(const std::vector<uint8_t>& px, int w, int h, int ow, int oh, Width width) {
  ArgbImage out;
  Resampler r;
  r.Start(w, h, ow, oh, out, width);
  for (int y = 0; y < h; ++y) r.AddRow(y, px.data() + static_cast<size_t>(y) * w * 4);
  return out;
}

// The filter in real numbers, as the decoder had it before its integers: premultiplied
// channels, Catmull-Rom weights normalised to one, along the rows then down the columns.
float Cubic(float x) {
  // The kernel is 1 at distance 0, 0.5625 at 0.5, 0 at 1 and -0.0625 at 1.5. The negative part is
  // why results can pass 0 or 255 and must be clamped later.
  x = std::fabs(x);
  if (x < 1) return 1.5f * x * x * x - 2.5f * x * x + 1;
  if (x < 2) return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
  return 0;
}
// For each output position, lists the input positions it reads and their weights. The list is
// built the same way for rows and columns.
std::vector<std::vector<std::pair<int, double>>> Weights(int in, int out) {
  // When shrinking, the kernel is stretched by the scale so that every input pixel counts: 3 to 1
  // gives scale 3 and a reach of 6 on each side.
  const double scale = static_cast<double>(in) / out, radius = 2 * scale;
  std::vector<std::vector<std::pair<int, double>>> all(static_cast<size_t>(out));
  for (int o = 0; o < out; ++o) {
    // Pixel centres lie at half positions. For 3 to 1 the one output is centred at 0.5 x 3 - 0.5 =
    // 1, the middle input pixel.
    const double centre = (o + 0.5) * scale - 0.5;
    double sum = 0;
    auto& w = all[static_cast<size_t>(o)];
    for (int i = static_cast<int>(std::floor(centre - radius)) + 1; i <= static_cast<int>(std::floor(centre + radius));
         ++i) {
      const double v = Cubic(static_cast<float>((i - centre) / scale));
      // Positions outside the picture read the edge pixel, which may then appear several times in
      // the list; its weights add up when the list is applied.
      w.emplace_back(std::clamp(i, 0, in - 1), v);
      sum += v;
    }
    // Sampling the kernel at whole pixels does not give a fixed total, so dividing by the sum
    // keeps a flat colour unchanged.
    for (auto& [at, v] : w) v /= sum;
  }
  return all;
}
// Reference for the integer filter: premultiply, filter the rows, then the columns, all in
// doubles, with rounding only when the pixel is packed.
std::vector<uint32_t> RealFilter(const std::vector<uint8_t>& px, int w, int h, int ow, int oh) {
  std::vector<double> pre(px.size());
  for (size_t i = 0; i < px.size(); i += 4)
    for (int c = 0; c < 4; ++c) pre[i + c] = c == 3 ? px[i + 3] : px[i + c] * px[i + 3] / 255.0;
  const auto wx = Weights(w, ow), wy = Weights(h, oh);
  // Output width but still input height: the rows are filtered, the columns not yet.
  std::vector<double> across(static_cast<size_t>(ow) * h * 4, 0.0);
  for (int y = 0; y < h; ++y)
    for (int o = 0; o < ow; ++o)
      for (const auto& [at, v] : wx[static_cast<size_t>(o)])
        for (int c = 0; c < 4; ++c)
          across[(static_cast<size_t>(y) * ow + o) * 4 + c] += v * pre[(static_cast<size_t>(y) * w + at) * 4 + c];
  std::vector<uint32_t> out(static_cast<size_t>(ow) * oh);
  for (int o = 0; o < oh; ++o)
    for (int x = 0; x < ow; ++x) {
      double ch[4] = {0, 0, 0, 0};
      for (const auto& [at, v] : wy[static_cast<size_t>(o)])
        for (int c = 0; c < 4; ++c) ch[c] += v * across[(static_cast<size_t>(at) * ow + x) * 4 + c];
      // Alpha is rounded first because it is the upper limit for the three colours below.
      const double a = std::clamp(std::floor(ch[3] + 0.5), 0.0, 255.0);
      // Clamping to the rounded alpha, not to 255, keeps the pixel validly premultiplied when the
      // kernel overshoots.
      auto q = [a](double v) { return static_cast<uint32_t>(std::clamp(std::floor(v + 0.5), 0.0, a)); };
      out[static_cast<size_t>(o) * ow + x] =
          (static_cast<uint32_t>(a) << 24) | (q(ch[2]) << 16) | (q(ch[1]) << 8) | q(ch[0]);
    }
  return out;
}

// Source size first, then the size it is reduced to.
struct Size {
  int w, h, ow, oh;
};
// Halved and thirded as the game's pictures are, by odd amounts, one side kept, down to a pixel,
// and pictures narrower than the filter's reach.
const Size kSizes[] = {{64, 48, 36, 27}, {97, 61, 55, 34}, {40, 40, 40, 13}, {33, 70, 17, 70},
                       {9, 7, 4, 3},     {3, 2, 1, 1},     {120, 9, 7, 5},   {255, 31, 143, 17},
                       {17, 17, 16, 16}, {50, 5, 49, 2},   {2, 200, 1, 37},  {301, 3, 150, 1}};

TEST(ResamplerTest, EveryWidthGivesTheScalarRulePixelForPixel) {
  // A fixed seed gives the same pictures in every run, so a failing pixel can be found again.
  std::mt19937 rng(65);
  for (const Size& s : kSizes)
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.ow << "x" << s.oh
                                      << (smooth ? " smooth" : ""));
      const auto px = Picture(rng, s.w, s.h, smooth);
      const ArgbImage rule = Resample(px, s.w, s.h, s.ow, s.oh, Width::Scalar);
      // Checked with ASSERT because the loops below index the pixels by this size.
      ASSERT_EQ(rule.argb.size(), static_cast<size_t>(s.ow) * s.oh);
      for (Width width : {Width::Sse2, Width::Avx2}) {
        // A width this processor lacks is skipped, so a pass covers just the widths that ran here.
        if (!engine::cpu::Runs(width)) continue;
        const ArgbImage wide = Resample(px, s.w, s.h, s.ow, s.oh, width);
        for (size_t i = 0; i < rule.argb.size(); ++i)
          ASSERT_EQ(wide.argb[i], rule.argb[i])
              << engine::cpu::NameOf(width) << ", pixel " << i % s.ow << "," << i / s.ow;
      }
    }
}

TEST(ResamplerTest, TheIntegerRuleIsWithinOneStepOfTheFilterInRealNumbers) {
  std::mt19937 rng(66);
  for (const Size& s : kSizes)
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " to " << s.ow << "x" << s.oh
                                      << (smooth ? " smooth" : ""));
      const auto px = Picture(rng, s.w, s.h, smooth);
      const ArgbImage rule = Resample(px, s.w, s.h, s.ow, s.oh, Width::Scalar);
      const std::vector<uint32_t> real = RealFilter(px, s.w, s.h, s.ow, s.oh);
      for (size_t i = 0; i < real.size(); ++i) {
        const uint32_t p = rule.argb[i];
        // Channels are taken from the low byte up: b, g, r, then alpha. A difference of one step
        // is allowed because the integer rule rounds its weights and sums where the reference
        // keeps doubles.
        for (int c = 0; c < 4; ++c) {
          const int got = static_cast<int>((p >> (8 * c)) & 255), want = static_cast<int>((real[i] >> (8 * c)) & 255);
          ASSERT_LE(std::abs(got - want), 1) << "channel " << c << " of pixel " << i % s.ow << "," << i / s.ow;
        }
        // Premultiplied: no colour above its alpha.
        for (int c = 0; c < 3; ++c) ASSERT_LE((p >> (8 * c)) & 255, p >> 24);
      }
    }
}

TEST(ResamplerTest, WeightsSumToOneAndTapsComeInFours) {
  // Ordinary reductions, next to the extremes: 7 to 7 keeps the size, 100 to 99 barely shrinks,
  // and 4096 to 5 has a scale of 819.2 and so a very wide reach.
  for (auto [in, out] : {std::pair{2272, 1278}, {1280, 720}, {3, 1}, {100, 99}, {7, 7}, {4096, 5}}) {
    Resampler::Axis axis;
    axis.Make(in, out);
    // A multiple of four leaves a loop that takes four taps at a time no remainder.
    EXPECT_EQ(axis.taps % 4, 0) << in << " to " << out;
    for (int o = 0; o < out; ++o) {
      int sum = 0;
      for (int k = 0; k < axis.taps; ++k) sum += axis.weights[static_cast<size_t>(o) * axis.taps + k];
      // The sum must be exact, not close: only then does a flat colour come back as itself once
      // the weight bits are shifted out.
      ASSERT_EQ(sum, 1 << Resampler::kWeightBits) << in << " to " << out << ", output " << o;
      ASSERT_GE(axis.first[static_cast<size_t>(o)], 0);
      ASSERT_LT(axis.first[static_cast<size_t>(o)], in);
    }
  }
}

TEST(ResamplerTest, PremultiplyingARowGivesTheRuleAtEveryWidthAndLength) {
  // Each of the 256 alphas meets seven colour values, 1792 pixels in all, with a different value
  // in each colour channel so that swapped channels show.
  std::vector<uint8_t> px;
  for (int a = 0; a < 256; ++a)
    for (int v : {0, 1, 127, 128, 200, 254, 255})
      px.insert(px.end(), {uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(a)});
  const int n = static_cast<int>(px.size() / 4);
  // Rounds to the nearest: 127 x 128 = 16256, over 255 is 63.75, so 64. There are no ties, as 255
  // is odd.
  auto div255 = [](uint32_t v) { return static_cast<uint32_t>(std::lround(v / 255.0)); };
  for (Width width : {Width::Scalar, Width::Sse2, Width::Avx2}) {
    if (!engine::cpu::Runs(width)) continue;
    for (int len : {n, n - 1, n - 5, 3, 0}) {
      // The marker fills the row and one slot beyond it; the slot at len must still hold it
      // afterwards. Lengths that are no multiple of a vector exercise the tail, 3 is shorter than
      // four pixels, and 0 must write nothing.
      std::vector<uint32_t> out(static_cast<size_t>(n) + 1, 0xDEADBEEFu);
      engine::codecs::PremultiplyRow(out.data(), px.data(), len, width);
      for (int i = 0; i < len; ++i) {
        const uint8_t* p = px.data() + 4 * i;
        const uint32_t want =
            (uint32_t{p[3]} << 24) | (div255(p[2] * p[3]) << 16) | (div255(p[1] * p[3]) << 8) | div255(p[0] * p[3]);
        ASSERT_EQ(out[static_cast<size_t>(i)], want) << engine::cpu::NameOf(width) << ", pixel " << i;
      }
      ASSERT_EQ(out[static_cast<size_t>(len)], 0xDEADBEEFu);
      // From r, g, b, a bytes, and in place from one byte up to a row past the result (as a
      // whole picture inflated at once is turned into its pixels): the same pixels.
      for (int shift : {-1, 1, 3, 4, 37}) {
        std::vector<uint8_t> rgba(px.size());
        for (size_t i = 0; i < px.size(); i += 4)
          rgba[i] = px[i + 2], rgba[i + 1] = px[i + 1], rgba[i + 2] = px[i], rgba[i + 3] = px[i + 3];
        // The 16 spare pixels are 64 bytes, room for the largest shift of 37.
        std::vector<uint32_t> buffer(static_cast<size_t>(n) + 16, 0xDEADBEEFu);
        auto* bytes = reinterpret_cast<uint8_t*>(buffer.data());
        const uint8_t* from = rgba.data();
        // The source is laid shift bytes after the destination in the same buffer, so every pixel
        // has to be loaded before the store that overwrites it. With a shift of 1, writing pixel 0
        // covers three of its own four source bytes. A shift of -1 stands for separate buffers.
        if (shift >= 0) from = static_cast<const uint8_t*>(std::memcpy(bytes + shift, rgba.data(), 4 * len));
        std::vector<uint32_t> separate(static_cast<size_t>(n) + 1, 0xDEADBEEFu);
        uint32_t* to = shift >= 0 ? buffer.data() : separate.data();
        engine::codecs::PremultiplyRgbaRow(to, from, len, width);
        for (int i = 0; i < len; ++i) {
          const uint8_t* p = px.data() + 4 * i;
          const uint32_t want =
              (uint32_t{p[3]} << 24) | (div255(p[2] * p[3]) << 16) | (div255(p[1] * p[3]) << 8) | div255(p[0] * p[3]);
          ASSERT_EQ(to[i], want) << engine::cpu::NameOf(width) << ", r, g, b, a from " << shift << ", pixel " << i;
        }
      }
    }
  }
}

}  // namespace
