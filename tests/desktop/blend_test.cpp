// The drawing's pixel loops: the one-pixel rules against exact arithmetic, and the row loops
// (eight or four pixels at a time where the machine allows) against the one-pixel rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/desktop/blend.h"

namespace {

namespace blend = engine::desktop::blend;

uint32_t Channel(uint32_t v, int c) { return (v >> (8 * c)) & 255; }

TEST(Blend, OnePixelRulesRoundExactly) {
  for (uint32_t v = 0; v <= 255 * 255; ++v)
    ASSERT_EQ(blend::Div255(v), static_cast<uint32_t>(std::lround(v / 255.0))) << v;
  for (uint32_t a = 0; a <= 255; ++a)
    for (uint32_t x = 0; x <= 255; x += 5) {
      // Premultiplied colour a*x/255 over an opaque grey d; alpha over alpha.
      const uint32_t s = (a << 24) | (blend::Div255(x * a) << 16) | (blend::Div255(x * a) << 8) | blend::Div255(x * a);
      EXPECT_EQ(blend::Premultiply((a << 24) | (x << 16) | (x << 8) | x), s);
      for (uint32_t d = 0; d <= 255; d += 15) {
        const uint32_t out = blend::Over(s, 0xFF000000u | (d << 16) | (d << 8) | d);
        for (int c = 0; c < 3; ++c)
          ASSERT_EQ(Channel(out, c), Channel(s, c) + std::lround(d * (255.0 - a) / 255.0)) << a << " " << x << " " << d;
        ASSERT_EQ(out >> 24, 255u);
      }
      // A tint and alpha (here red a, alpha a) multiply each channel.
      const uint32_t m = blend::Modulate(0xFF000000u | (x << 16) | (x << 8) | x, (a << 24) | (a << 16));
      EXPECT_EQ(m >> 24, a);
      EXPECT_EQ(Channel(m, 2), blend::Div255(x * a));
      EXPECT_EQ(Channel(m, 1), 0u);
    }
  // Back from premultiplied: within rounding of the straight colour, and 0 alpha is clear.
  EXPECT_EQ(blend::Unpremultiply(0), 0u);
  EXPECT_EQ(blend::Unpremultiply(blend::Premultiply(0x80FF4020u)) >> 24, 0x80u);
  EXPECT_NEAR(static_cast<int>(Channel(blend::Unpremultiply(blend::Premultiply(0x80FF4020u)), 2)), 0xFF, 1);
}

// Pixels as a picture has them: premultiplied, wholly clear, wholly opaque or between, alone
// or in runs as long as a wide loop takes at once (which it copies or leaves whole).
std::vector<uint32_t> Pixels(std::mt19937& rng, int n) {
  std::vector<uint32_t> out(static_cast<size_t>(n));
  for (size_t i = 0; i < out.size();) {
    const int kind = static_cast<int>(rng() % 3);
    const size_t run = rng() % 2 ? 1 : 1 + rng() % 12;
    for (size_t k = 0; k < run && i < out.size(); ++k, ++i) {
      const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() % 256;
      out[i] = blend::Premultiply((a << 24) | (rng() & 0xFFFFFFu));
    }
  }
  return out;
}

TEST(Blend, RowLoopsGiveTheOnePixelRulesAtEveryLengthAndAlignment) {
  std::mt19937 rng(58);
  for (int n = 0; n <= 19; ++n)
    for (int offset = 0; offset < 4; ++offset) {
      SCOPED_TRACE(testing::Message() << n << " pixels from " << offset);
      const std::vector<uint32_t> src = Pixels(rng, n + offset), under = Pixels(rng, n + offset);
      const uint32_t colour = blend::Premultiply(static_cast<uint32_t>(rng()));
      const uint32_t tint = blend::Premultiply(static_cast<uint32_t>(rng()));
      const uint32_t* s = src.data() + offset;
      auto run = [&](auto loop, auto rule) {
        std::vector<uint32_t> d = under;
        loop(d.data() + offset);
        for (int i = 0; i < n; ++i) ASSERT_EQ(d[static_cast<size_t>(offset + i)], rule(i)) << "pixel " << i;
        for (int i = 0; i < offset; ++i) ASSERT_EQ(d[static_cast<size_t>(i)], under[static_cast<size_t>(i)]);
      };
      const uint32_t* u = under.data() + offset;
      run([&](uint32_t* d) { blend::FillOver(d, n, colour); }, [&](int i) { return blend::Over(colour, u[i]); });
      run([&](uint32_t* d) { blend::FillOverFrom(d, s, n, colour); }, [&](int i) { return blend::Over(colour, s[i]); });
      run([&](uint32_t* d) { blend::Over(d, s, n); }, [&](int i) { return blend::Over(s[i], u[i]); });
      run([&](uint32_t* d) { blend::OverModulated(d, s, n, tint); },
          [&](int i) { return blend::Over(blend::Modulate(s[i], tint), u[i]); });
      // Straight r, g, b, a bytes: premultiplied ARGB, and whether all are opaque and alike.
      std::vector<uint8_t> rgba(static_cast<size_t>(n) * 4);
      for (uint8_t& b : rgba) b = static_cast<uint8_t>(rng() % 3 == 0 ? 255 : rng());
      std::vector<uint32_t> converted(static_cast<size_t>(n));
      uint32_t alphas = 0xFFFFFFFFu, differ = 0;
      const uint32_t first = 0x12345678u;
      blend::FromRgba(converted.data(), rgba.data(), n, first, alphas, differ);
      uint32_t wantAlphas = 0xFFFFFFFFu, wantDiffer = 0;
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = rgba.data() + static_cast<ptrdiff_t>(i) * 4;
        const uint32_t want =
            blend::Premultiply((uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2]);
        ASSERT_EQ(converted[static_cast<size_t>(i)], want) << "pixel " << i;
        wantAlphas &= want | 0x00FFFFFFu;
        wantDiffer |= want ^ first;
      }
      EXPECT_EQ(alphas >> 24, wantAlphas >> 24);
      EXPECT_EQ(differ, wantDiffer);
    }
}

// Every width this machine runs, against the rules, over random pictures: every row length up
// to a few wide steps and every alignment (the tails and the unaligned loads), colours and
// tints of every alpha and the edge values (clear, opaque white, an untinted tint).
TEST(Blend, EveryWidthGivesTheOnePixelRulesOverRandomPictures) {
  const std::vector<uint32_t> edges = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x01010101u, 0x80808080u, 0xFE0000FEu};
  int widths = 0;
  for (engine::cpu::Width width : {engine::cpu::Width::Scalar, engine::cpu::Width::Sse2, engine::cpu::Width::Avx2}) {
    const blend::RowLoops* loops = blend::LoopsOf(width);
    if (!loops) continue;
    ++widths;
    SCOPED_TRACE(engine::cpu::NameOf(width));
    std::mt19937 rng(65);
    auto check = [&](int n, int offset, uint32_t colour, uint32_t tint) {
      SCOPED_TRACE(testing::Message() << n << " pixels from " << offset << ", colour " << std::hex << colour
                                      << ", tint " << tint);
      const std::vector<uint32_t> src = Pixels(rng, n + offset + 1), under = Pixels(rng, n + offset + 1);
      const uint32_t* s = src.data() + offset;
      const uint32_t* u = under.data() + offset;
      auto run = [&](auto loop, auto rule) {
        std::vector<uint32_t> d = under;
        loop(d.data() + offset);
        for (int i = 0; i < n; ++i) ASSERT_EQ(d[static_cast<size_t>(offset + i)], rule(i)) << "pixel " << i;
        // Nothing before or after the row is touched.
        for (int i = 0; i < offset; ++i) ASSERT_EQ(d[static_cast<size_t>(i)], under[static_cast<size_t>(i)]);
        ASSERT_EQ(d.back(), under.back());
      };
      run([&](uint32_t* d) { loops->copy(d, s, n); }, [&](int i) { return s[i]; });
      run([&](uint32_t* d) { loops->fillOverFrom(d, s, n, colour); }, [&](int i) { return blend::Over(colour, s[i]); });
      run([&](uint32_t* d) { loops->fillOverFrom(d, d, n, colour); }, [&](int i) { return blend::Over(colour, u[i]); });
      run([&](uint32_t* d) { loops->over(d, s, n); }, [&](int i) { return blend::Over(s[i], u[i]); });
      run([&](uint32_t* d) { loops->overModulated(d, s, n, tint); },
          [&](int i) { return blend::Over(blend::Modulate(s[i], tint), u[i]); });
      // Kept as it was, and dimmed in place.
      std::vector<uint32_t> kept(under.size(), 0xDEADBEEFu);
      run([&](uint32_t* d) { loops->keepFillOver(kept.data() + offset, d, n, colour); },
          [&](int i) { return blend::Over(colour, u[i]); });
      for (int i = 0; i < n; ++i) ASSERT_EQ(kept[static_cast<size_t>(offset + i)], u[i]) << "kept pixel " << i;
      ASSERT_EQ(kept.back(), 0xDEADBEEFu);
    };
    for (uint32_t edge : edges)
      for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 31, 33, 64, 71})
        check(n, static_cast<int>(rng() % 8), edge, edge);
    for (uint32_t a = 0; a < 256; ++a) {
      const uint32_t colour = blend::Premultiply((a << 24) | (rng() & 0xFFFFFFu));
      const uint32_t tint = blend::Premultiply(((255 - a) << 24) | (rng() & 0xFFFFFFu));
      check(static_cast<int>(rng() % 80), static_cast<int>(a % 8), colour, tint);
    }
  }
  EXPECT_GE(widths, 1);
  // The row functions run the widest loops the machine has.
  EXPECT_NE(blend::LoopsOf(blend::ActiveWidth()), nullptr);
  EXPECT_EQ(blend::ActiveWidth(), engine::cpu::Widest());
}

// The scaled draws' loops against the rules: source columns as the renderer works them out for
// pictures enlarged and made smaller (close together, up to two apart, and further), every
// row length and start, and a source that ends where the last column reads, so that a loop
// reading past what it may is caught (by the sanitized build) as well as a wrong pixel.
TEST(Blend, EveryWidthGathersScaledRowsAsTheOnePixelRules) {
  struct Case {
    int sourceWidth, targetWidth;
  };
  const Case cases[] = {{10, 25}, {37, 40}, {64, 64 * 7 / 8}, {100, 75}, {90, 47}, {120, 40}, {300, 31}, {5, 71}};
  std::mt19937 rng(72);
  int widths = 0;
  for (engine::cpu::Width width : {engine::cpu::Width::Scalar, engine::cpu::Width::Sse2, engine::cpu::Width::Avx2}) {
    const blend::RowLoops* loops = blend::LoopsOf(width);
    if (!loops) continue;
    ++widths;
    SCOPED_TRACE(engine::cpu::NameOf(width));
    for (const Case& k : cases)
      for (int x0 = 0; x0 < std::min(9, k.targetWidth); ++x0)
        for (int n : {k.targetWidth - x0, std::min(k.targetWidth - x0, 9), std::min(k.targetWidth - x0, 17)}) {
          SCOPED_TRACE(testing::Message() << k.sourceWidth << " to " << k.targetWidth << ", " << n << " from " << x0);
          const int64_t inc = (int64_t{k.sourceWidth} << 16) / k.targetWidth;
          // What may be read ends right after the last column read (a piece's right edge).
          const int readable = n > 0 ? static_cast<int>((inc / 2 + (x0 + n - 1) * inc) >> 16) + 1 : 0;
          blend::Columns columns;
          columns.Set(inc / 2 + x0 * inc, inc, n, readable);
          ASSERT_EQ(columns.size(), n);
          for (int i = 0; i < n; ++i) ASSERT_EQ(columns.at(i), static_cast<int32_t>((inc / 2 + (x0 + i) * inc) >> 16));
          const std::vector<uint32_t> src = Pixels(rng, readable), under = Pixels(rng, n + 1);
          const uint32_t tint = blend::Premultiply(static_cast<uint32_t>(rng()));
          auto run = [&](auto loop, auto rule) {
            std::vector<uint32_t> d = under;
            loop(d.data());
            for (int i = 0; i < n; ++i) ASSERT_EQ(d[static_cast<size_t>(i)], rule(i)) << "pixel " << i;
            ASSERT_EQ(d.back(), under.back());
          };
          const uint32_t* s = src.data();
          const int32_t* c = columns.at();
          run([&](uint32_t* d) { loops->gather(d, s, columns); }, [&](int i) { return s[c[i]]; });
          run([&](uint32_t* d) { loops->gatherOver(d, s, columns); },
              [&](int i) { return blend::Over(s[c[i]], under[static_cast<size_t>(i)]); });
          run([&](uint32_t* d) { loops->gatherOverModulated(d, s, columns, tint); },
              [&](int i) { return blend::Over(blend::Modulate(s[c[i]], tint), under[static_cast<size_t>(i)]); });
        }
  }
  EXPECT_GE(widths, 1);
}

}  // namespace
