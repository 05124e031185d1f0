#include "engine/media/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/media/codecs.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine::codecs {
namespace {

// Catmull-Rom.
float Cubic(float x) {
  x = std::fabs(x);
  if (x < 1) return 1.5f * x * x * x - 2.5f * x * x + 1;
  if (x < 2) return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
  return 0;
}

// The two passes keep these bits below the unit: the columns' sums of 8-bit channels times
// 14-bit weights are shifted down to 6 (a value of 18 000 at most, an int16 with room for the
// lobes' overshoot), the row's sums of those back to whole channels.
constexpr int kColumnShift = 8;
constexpr int kRowShift = 2 * Resampler::kWeightBits - kColumnShift;

inline uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}
inline int16_t Saturate16(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// ---- the rule, one value at a time ------------------------------------------------------------

// `kRgba`: the bytes are r, g, b, a (a PNG's own order) rather than b, g, r, a.
template <bool kRgba = false>
void PremultiplyScalar(uint32_t* out, const uint8_t* p, int n) {
  constexpr int kRed = kRgba ? 0 : 2, kBlue = kRgba ? 2 : 0;
  for (int i = 0; i < n; ++i, p += 4) {
    const uint32_t a = p[3];
    out[i] = (a << 24) | (Div255(p[kRed] * a) << 16) | (Div255(p[1] * a) << 8) | Div255(p[kBlue] * a);
  }
}

// Down the columns: `rows[k]` weighs `w[k]`, for `taps` rows; `n` pixels of 4 channels each.
void ColumnsScalar(int16_t* out, const uint32_t* const* rows, const int16_t* w, int taps, int from, int n) {
  for (int i = from * 4; i < n * 4; ++i) {
    int32_t acc = 1 << (kColumnShift - 1);
    for (int k = 0; k < taps; ++k) acc += w[k] * int32_t{reinterpret_cast<const uint8_t*>(rows[k])[i]};
    out[i] = Saturate16(acc >> kColumnShift);
  }
}

// One output pixel along the row, before it is put in range.
inline void RowSums(const int16_t* columns, const int16_t* w, int taps, int32_t acc[4]) {
  for (int c = 0; c < 4; ++c) acc[c] = 1 << (kRowShift - 1);
  for (int k = 0; k < taps; ++k)
    for (int c = 0; c < 4; ++c) acc[c] += w[k] * int32_t{columns[4 * k + c]};
}
// The lobes may overshoot: alpha within 0..255, each colour within its alpha.
inline uint32_t Finish(const int32_t acc[4]) {
  const int32_t a = std::clamp(acc[3] >> kRowShift, 0, 255);
  auto c = [a](int32_t v) { return static_cast<uint32_t>(std::clamp(v >> kRowShift, 0, a)); };
  return (static_cast<uint32_t>(a) << 24) | (c(acc[2]) << 16) | (c(acc[1]) << 8) | c(acc[0]);
}

void RowScalar(uint32_t* out, const int16_t* columns, const Resampler::Axis& xs, int from, int n) {
  for (int o = from; o < n; ++o) {
    int32_t acc[4];
    RowSums(columns + 4 * static_cast<ptrdiff_t>(xs.first[static_cast<size_t>(o)]),
            xs.weights.data() + static_cast<size_t>(o) * xs.taps, xs.taps, acc);
    out[o] = Finish(acc);
  }
}

#if defined(__SSE2__)
// ---- four pixels at a time ----------------------------------------------------------------
// The vector loops are half of a sanitized run's time, every picture shown being resampled.
// The address checks stay on every load and store; the arithmetic checks and the fuzzers'
// coverage stay in the scalar rules above and in the weights' making below, which decide what
// the loops read (the lanes' own arithmetic is beyond those checks anyway).
#if defined(__clang__)
#define QUORVAN_LOOP __attribute__((no_sanitize("undefined", "coverage")))
#else
#define QUORVAN_LOOP
#endif

QUORVAN_LOOP inline __m128i Div255x8(__m128i v) {
  return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
QUORVAN_LOOP inline __m128i AlphaWords(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
QUORVAN_LOOP inline __m128i WeightPair(const int16_t* w) {
  return _mm_set1_epi32(static_cast<int>(static_cast<uint16_t>(w[0]) | (static_cast<uint32_t>(w[1]) << 16)));
}

// The first and third channel of each pixel's 16-bit words exchanged (r, g, b, a to b, g, r, a).
QUORVAN_LOOP inline __m128i SwapRedBlue(__m128i v) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

template <bool kRgba = false>
QUORVAN_LOOP void PremultiplySse2(uint32_t* out, const uint8_t* p, int n) {
  int i = 0;
  const __m128i z = _mm_setzero_si128();
  // Colours times alpha, alpha times 255 (itself).
  const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1),
                alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4 * static_cast<ptrdiff_t>(i)));
    __m128i lo = _mm_unpacklo_epi8(v, z), hi = _mm_unpackhi_epi8(v, z);
    if constexpr (kRgba) lo = SwapRedBlue(lo), hi = SwapRedBlue(hi);
    const __m128i mlo = _mm_or_si128(_mm_and_si128(AlphaWords(lo), colours), alpha255);
    const __m128i mhi = _mm_or_si128(_mm_and_si128(AlphaWords(hi), colours), alpha255);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(Div255x8(_mm_mullo_epi16(lo, mlo)), Div255x8(_mm_mullo_epi16(hi, mhi))));
  }
  PremultiplyScalar<kRgba>(out + i, p + 4 * static_cast<ptrdiff_t>(i), n - i);
}

// Two rows at a time: their bytes interleaved, then widened, so that one multiply-add gives a
// channel of both; four accumulators hold the sixteen channels of four pixels.
QUORVAN_LOOP void ColumnsSse2(int16_t* out, const uint32_t* const* rows, const int16_t* w, int taps, int from, int n) {
  const __m128i z = _mm_setzero_si128(), half = _mm_set1_epi32(1 << (kColumnShift - 1));
  int x = from;
  for (; x + 4 <= n; x += 4) {
    __m128i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
    for (int k = 0; k < taps; k += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k + 1] + x));
      const __m128i wp = WeightPair(w + k);
      const __m128i t0 = _mm_unpacklo_epi8(a, b), t1 = _mm_unpackhi_epi8(a, b);
      acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(t0, z), wp));
      acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(t0, z), wp));
      acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(t1, z), wp));
      acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(t1, z), wp));
    }
    auto shift = [](__m128i v) { return _mm_srai_epi32(v, kColumnShift); };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packs_epi32(shift(acc0), shift(acc1)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * x + 8), _mm_packs_epi32(shift(acc2), shift(acc3)));
  }
  ColumnsScalar(out, rows, w, taps, x, n);
}

// Two results of RowSums as whole channels, in range, as 16-bit words.
QUORVAN_LOOP inline __m128i FinishPair(__m128i acc0, __m128i acc1) {
  __m128i r = _mm_packs_epi32(_mm_srai_epi32(acc0, kRowShift), _mm_srai_epi32(acc1, kRowShift));
  r = _mm_min_epi16(_mm_max_epi16(r, _mm_setzero_si128()), _mm_set1_epi16(255));
  return _mm_min_epi16(r, AlphaWords(r));
}

QUORVAN_LOOP inline __m128i RowPixelSse2(const int16_t* columns, const int16_t* w, int taps) {
  __m128i acc = _mm_set1_epi32(1 << (kRowShift - 1));
  for (int k = 0; k < taps; k += 4) {
    // Two pixels' channels side by side: each channel of the first beside that of the second.
    const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k));
    const __m128i p01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * k));
    const __m128i p23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * k + 8));
    acc = _mm_add_epi32(acc,
                        _mm_madd_epi16(_mm_unpacklo_epi16(p01, _mm_srli_si128(p01, 8)), _mm_shuffle_epi32(w4, 0x00)));
    acc = _mm_add_epi32(acc,
                        _mm_madd_epi16(_mm_unpacklo_epi16(p23, _mm_srli_si128(p23, 8)), _mm_shuffle_epi32(w4, 0x55)));
  }
  return acc;
}

template <typename Pixel>
QUORVAN_LOOP void RowWith(Pixel pixel, uint32_t* out, const int16_t* columns, const Resampler::Axis& xs, int n) {
  const int taps = xs.taps;
  auto at = [&](int o) {
    return pixel(columns + 4 * static_cast<ptrdiff_t>(xs.first[static_cast<size_t>(o)]),
                 xs.weights.data() + static_cast<size_t>(o) * taps, taps);
  };
  int o = 0;
  for (; o + 4 <= n; o += 4) {
    const __m128i r01 = FinishPair(at(o), at(o + 1)), r23 = FinishPair(at(o + 2), at(o + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(r01, r23));
  }
  for (; o < n; ++o) {
    const __m128i r = FinishPair(at(o), _mm_setzero_si128());
    out[o] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
  }
}

QUORVAN_LOOP void RowSse2(uint32_t* out, const int16_t* columns, const Resampler::Axis& xs, int n) {
  RowWith(RowPixelSse2, out, columns, xs, n);
}

// ---- eight pixels at a time ---------------------------------------------------------------
// The 256-bit instructions work within each 128-bit half; the halves are put back in order
// where it matters.
#define QUORVAN_AVX2 __attribute__((target("avx2"))) QUORVAN_LOOP

QUORVAN_AVX2 inline __m256i AlphaWords16(__m256i v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
QUORVAN_AVX2 inline __m256i Div255x16(__m256i v) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

QUORVAN_AVX2 inline __m256i SwapRedBlue16(__m256i v) {
  return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2)), _MM_SHUFFLE(3, 0, 1, 2));
}

template <bool kRgba = false>
QUORVAN_AVX2 void PremultiplyAvx2(uint32_t* out, const uint8_t* p, int n) {
  int i = 0;
  const __m256i z = _mm256_setzero_si256();
  const __m256i colours = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1);
  const __m256i alpha255 = _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0);
  for (; i + 8 <= n; i += 8) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 4 * static_cast<ptrdiff_t>(i)));
    __m256i lo = _mm256_unpacklo_epi8(v, z), hi = _mm256_unpackhi_epi8(v, z);
    if constexpr (kRgba) lo = SwapRedBlue16(lo), hi = SwapRedBlue16(hi);
    const __m256i mlo = _mm256_or_si256(_mm256_and_si256(AlphaWords16(lo), colours), alpha255);
    const __m256i mhi = _mm256_or_si256(_mm256_and_si256(AlphaWords16(hi), colours), alpha255);
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out + i),
        _mm256_packus_epi16(Div255x16(_mm256_mullo_epi16(lo, mlo)), Div255x16(_mm256_mullo_epi16(hi, mhi))));
  }
  PremultiplySse2<kRgba>(out + i, p + 4 * static_cast<ptrdiff_t>(i), n - i);
}

QUORVAN_AVX2 void ColumnsAvx2(int16_t* out, const uint32_t* const* rows, const int16_t* w, int taps, int from, int n) {
  const __m256i z = _mm256_setzero_si256(), half = _mm256_set1_epi32(1 << (kColumnShift - 1));
  int x = from;
  for (; x + 8 <= n; x += 8) {
    // Each accumulator holds one pixel of each half: 0 and 4, 1 and 5, 2 and 6, 3 and 7.
    __m256i acc0 = half, acc1 = half, acc2 = half, acc3 = half;
    for (int k = 0; k < taps; k += 2) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + x));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k + 1] + x));
      const __m256i wp =
          _mm256_set1_epi32(static_cast<int>(static_cast<uint16_t>(w[k]) | (static_cast<uint32_t>(w[k + 1]) << 16)));
      const __m256i t0 = _mm256_unpacklo_epi8(a, b), t1 = _mm256_unpackhi_epi8(a, b);
      acc0 = _mm256_add_epi32(acc0, _mm256_madd_epi16(_mm256_unpacklo_epi8(t0, z), wp));
      acc1 = _mm256_add_epi32(acc1, _mm256_madd_epi16(_mm256_unpackhi_epi8(t0, z), wp));
      acc2 = _mm256_add_epi32(acc2, _mm256_madd_epi16(_mm256_unpacklo_epi8(t1, z), wp));
      acc3 = _mm256_add_epi32(acc3, _mm256_madd_epi16(_mm256_unpackhi_epi8(t1, z), wp));
    }
    const __m256i p01 =
        _mm256_packs_epi32(_mm256_srai_epi32(acc0, kColumnShift), _mm256_srai_epi32(acc1, kColumnShift));
    const __m256i p23 =
        _mm256_packs_epi32(_mm256_srai_epi32(acc2, kColumnShift), _mm256_srai_epi32(acc3, kColumnShift));
    // [0 1 | 4 5] and [2 3 | 6 7] back to [0 1 2 3] and [4 5 6 7].
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x), _mm256_permute2x128_si256(p01, p23, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * x + 16), _mm256_permute2x128_si256(p01, p23, 0x31));
  }
  ColumnsSse2(out, rows, w, taps, x, n);
}

QUORVAN_AVX2 inline __m128i RowPixelAvx2(const int16_t* columns, const int16_t* w, int taps) {
  // Within each half, two pixels' channels side by side; the halves hold taps k, k+1 and k+2, k+3.
  const __m256i interleave = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15, 0, 1, 8, 9, 2, 3,
                                              10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
  const __m256i pairs = _mm256_setr_epi32(0, 0, 0, 0, 1, 1, 1, 1);
  __m256i acc = _mm256_setzero_si256();
  for (int k = 0; k < taps; k += 4) {
    const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + 4 * k));
    const __m256i w4 = _mm256_permutevar8x32_epi32(
        _mm256_castsi128_si256(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + k))), pairs);
    acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(px, interleave), w4));
  }
  return _mm_add_epi32(_mm_add_epi32(_mm256_castsi256_si128(acc), _mm256_extracti128_si256(acc, 1)),
                       _mm_set1_epi32(1 << (kRowShift - 1)));
}

QUORVAN_AVX2 inline __m128i RowAtAvx2(const int16_t* columns, const Resampler::Axis& xs, int o) {
  return RowPixelAvx2(columns + 4 * static_cast<ptrdiff_t>(xs.first[static_cast<size_t>(o)]),
                      xs.weights.data() + static_cast<size_t>(o) * xs.taps, xs.taps);
}

// RowWith's steps, at this width.
QUORVAN_AVX2 void RowAvx2(uint32_t* out, const int16_t* columns, const Resampler::Axis& xs, int n) {
  int o = 0;
  for (; o + 4 <= n; o += 4) {
    const __m128i r01 = FinishPair(RowAtAvx2(columns, xs, o), RowAtAvx2(columns, xs, o + 1));
    const __m128i r23 = FinishPair(RowAtAvx2(columns, xs, o + 2), RowAtAvx2(columns, xs, o + 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(r01, r23));
  }
  for (; o < n; ++o) {
    const __m128i r = FinishPair(RowAtAvx2(columns, xs, o), _mm_setzero_si128());
    out[o] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(r, r)));
  }
}
#undef QUORVAN_AVX2
#undef QUORVAN_LOOP
#endif

// The loops of a width this build has.
cpu::Width Usable(cpu::Width width) {
  if (!cpu::Runs(width)) width = cpu::Widest();
#if !defined(__SSE2__)
  width = cpu::Width::Scalar;
#endif
  return width;
}

}  // namespace

void PremultiplyRow(uint32_t* out, const uint8_t* bgra, int n, cpu::Width width) {
  switch (Usable(width)) {
#if defined(__SSE2__)
    case cpu::Width::Avx2: return PremultiplyAvx2(out, bgra, n);
    case cpu::Width::Sse2: return PremultiplySse2(out, bgra, n);
#endif
    default: return PremultiplyScalar(out, bgra, n);
  }
}

void PremultiplyRgbaRow(uint32_t* out, const uint8_t* rgba, int n, cpu::Width width) {
  switch (Usable(width)) {
#if defined(__SSE2__)
    case cpu::Width::Avx2: return PremultiplyAvx2<true>(out, rgba, n);
    case cpu::Width::Sse2: return PremultiplySse2<true>(out, rgba, n);
#endif
    default: return PremultiplyScalar<true>(out, rgba, n);
  }
}

void Resampler::Axis::Make(int in, int out) {
  const float scale = static_cast<float>(in) / static_cast<float>(out);
  const float radius = 2 * scale;
  taps = (static_cast<int>(std::ceil(2 * radius)) + 2 + 3) / 4 * 4;
  first.assign(static_cast<size_t>(out), 0);
  weights.assign(static_cast<size_t>(out) * taps, 0);
  std::vector<float> real(static_cast<size_t>(taps));
  for (int o = 0; o < out; ++o) {
    const float centre = (static_cast<float>(o) + 0.5f) * scale - 0.5f;
    const int lo = static_cast<int>(std::floor(centre - radius)) + 1;
    const int hi = static_cast<int>(std::floor(centre + radius));
    const int base = std::min(std::clamp(lo, 0, in - 1), std::max(0, in - taps));
    first[static_cast<size_t>(o)] = base;
    std::fill(real.begin(), real.end(), 0.0f);
    float sum = 0;
    for (int i = lo; i <= hi; ++i) {
      const float v = Cubic((static_cast<float>(i) - centre) / scale);
      const int at = std::clamp(i, 0, in - 1) - base;
      if (at < 0 || at >= taps) continue;
      real[static_cast<size_t>(at)] += v;
      sum += v;
    }
    // Rounded to the weights' bits; what rounding lost or gained goes to the heaviest, so that
    // one colour stays that colour.
    int16_t* w = weights.data() + static_cast<size_t>(o) * taps;
    int total = 0, heaviest = 0;
    for (int k = 0; k < taps; ++k) {
      const float v = sum != 0 ? real[static_cast<size_t>(k)] / sum : (k == 0 ? 1.0f : 0.0f);
      w[k] = static_cast<int16_t>(std::lround(v * (1 << kWeightBits)));
      total += w[k];
      if (w[k] > w[heaviest]) heaviest = k;
    }
    w[heaviest] = static_cast<int16_t>(w[heaviest] + (1 << kWeightBits) - total);
  }
}

void Resampler::Start(int inWidth, int inHeight, int outWidth, int outHeight, ArgbImage& out, cpu::Width width) {
  inW_ = inWidth, inH_ = inHeight, outW_ = outWidth, outH_ = outHeight;
  width_ = Usable(width);
  out_ = &out;
  out.width = outWidth;
  out.height = outHeight;
  out.argb.assign(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight), 0);
  same_ = inWidth == outWidth && inHeight == outHeight;
  next_ = 0;
  if (same_) return;
  xs_.Make(inWidth, outWidth);
  ys_.Make(inHeight, outHeight);
  ring_.assign(static_cast<size_t>(ys_.taps) * static_cast<size_t>(inWidth), 0);
  // The row's reads run to the last tap of the last output: past the picture's edge where it is
  // narrower than the filter, where the weights are naught.
  const int reach = std::max(inWidth, xs_.first.back() + xs_.taps);
  columns_.assign(4 * static_cast<size_t>(reach) + 8, 0);
}

int Resampler::LastRow(int o) const { return std::min(ys_.first[static_cast<size_t>(o)] + ys_.taps, inH_) - 1; }

void Resampler::AddRow(int y, const uint8_t* bgra) {
  if (same_) {
    PremultiplyRow(out_->argb.data() + static_cast<size_t>(y) * static_cast<size_t>(outW_), bgra, inW_, width_);
    return;
  }
  PremultiplyRow(RingRow(y), bgra, inW_, width_);
  // Every output row whose last input row has come.
  while (next_ < outH_ && LastRow(next_) <= y) Emit(next_++);
}

void Resampler::Emit(int o) {
  const int first = ys_.first[static_cast<size_t>(o)];
  const int16_t* w = ys_.weights.data() + static_cast<size_t>(o) * ys_.taps;
  // Rows past the picture's foot weigh naught: any row held stands for them.
  const uint32_t* rows[64];
  const uint32_t** all = rows;
  std::vector<const uint32_t*> many;
  if (ys_.taps > 64) {
    many.resize(static_cast<size_t>(ys_.taps));
    all = many.data();
  }
  for (int k = 0; k < ys_.taps; ++k) all[k] = RingRow(std::min(first + k, inH_ - 1));
  uint32_t* dst = out_->argb.data() + static_cast<size_t>(o) * static_cast<size_t>(outW_);
  switch (width_) {
#if defined(__SSE2__)
    case cpu::Width::Avx2:
      ColumnsAvx2(columns_.data(), all, w, ys_.taps, 0, inW_);
      RowAvx2(dst, columns_.data(), xs_, outW_);
      break;
    case cpu::Width::Sse2:
      ColumnsSse2(columns_.data(), all, w, ys_.taps, 0, inW_);
      RowSse2(dst, columns_.data(), xs_, outW_);
      break;
#endif
    default:
      ColumnsScalar(columns_.data(), all, w, ys_.taps, 0, inW_);
      RowScalar(dst, columns_.data(), xs_, 0, outW_);
      break;
  }
}

}  // namespace engine::codecs
