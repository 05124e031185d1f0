#include "engine/desktop/blend.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace engine::desktop::blend {

#if defined(__SSE2__)
namespace {

// Four pixels at a time: each half of a register widened to 16-bit channels.
// (v + 128) * 257 >> 16 is the rule's (t + (t >> 8)) >> 8 with t = v + 128, in one multiply.
inline __m128i Div255x8(__m128i v) {
  return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}
inline __m128i AlphaWords(__m128i px16) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(px16, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}
// s + d * (255 - alpha of s) / 255, on 16-bit channels.
inline __m128i Over16(__m128i s16, __m128i d16) {
  const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), AlphaWords(s16));
  return _mm_add_epi16(s16, Div255x8(_mm_mullo_epi16(d16, inv)));
}
inline __m128i Over4(__m128i s, __m128i d) {
  const __m128i z = _mm_setzero_si128();
  return _mm_packus_epi16(Over16(_mm_unpacklo_epi8(s, z), _mm_unpacklo_epi8(d, z)),
                          Over16(_mm_unpackhi_epi8(s, z), _mm_unpackhi_epi8(d, z)));
}
inline __m128i Modulate4(__m128i s, __m128i m16) {
  const __m128i z = _mm_setzero_si128();
  return _mm_packus_epi16(Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(s, z), m16)),
                          Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(s, z), m16)));
}
// c over d for a constant colour: its 16-bit channels and the inverse of its alpha.
inline __m128i FillOver4(__m128i c16, __m128i inv16, __m128i d) {
  const __m128i z = _mm_setzero_si128();
  return _mm_packus_epi16(_mm_add_epi16(c16, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, z), inv16))),
                          _mm_add_epi16(c16, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, z), inv16))));
}
inline __m128i Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i Widen(uint32_t c) { return _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(c)), _mm_setzero_si128()); }

// Whether all four alphas are 255, or all 0.
inline int AlphaMask(__m128i s, __m128i value) {
  const __m128i a = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, a), value));
}

}  // namespace
#endif

namespace {

// The rules, one pixel at a time: what every wider loop must give, and the tails of rows.
void CopyScalar(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = s[i];
}
void FillOverFromScalar(uint32_t* d, const uint32_t* s, int n, uint32_t c) {
  for (int i = 0; i < n; ++i) d[i] = Over(c, s[i]);
}
void KeepFillOverScalar(uint32_t* keep, uint32_t* d, int n, uint32_t c) {
  for (int i = 0; i < n; ++i) {
    keep[i] = d[i];
    d[i] = Over(c, d[i]);
  }
}
void OverScalar(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = Over(s[i], d[i]);
}
void OverModulatedScalar(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
  for (int i = 0; i < n; ++i) d[i] = Over(Modulate(s[i], m), d[i]);
}
void GatherScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int /*sw*/) {
  for (int i = 0; i < n; ++i) d[i] = s[col[i]];
}
void GatherOverScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int /*sw*/) {
  for (int i = 0; i < n; ++i) d[i] = Over(s[col[i]], d[i]);
}
void GatherOverModulatedScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int /*sw*/, uint32_t m) {
  for (int i = 0; i < n; ++i) d[i] = Over(Modulate(s[col[i]], m), d[i]);
}

#if defined(__SSE2__)
void CopySse2(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m128i a = Load(s + i), b = Load(s + i + 4);
    Store(d + i, a);
    Store(d + i + 4, b);
  }
  CopyScalar(d + i, s + i, n - i);
}

void FillOverFromSse2(uint32_t* d, const uint32_t* s, int n, uint32_t c) {
  int i = 0;
  const __m128i c16 = Widen(c), inv16 = _mm_set1_epi16(static_cast<short>(255 - (c >> 24)));
  for (; i + 4 <= n; i += 4) Store(d + i, FillOver4(c16, inv16, Load(s + i)));
  FillOverFromScalar(d + i, s + i, n - i, c);
}

void KeepFillOverSse2(uint32_t* keep, uint32_t* d, int n, uint32_t c) {
  int i = 0;
  const __m128i c16 = Widen(c), inv16 = _mm_set1_epi16(static_cast<short>(255 - (c >> 24)));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Load(d + i);
    Store(keep + i, v);
    Store(d + i, FillOver4(c16, inv16, v));
  }
  KeepFillOverScalar(keep + i, d + i, n - i, c);
}

void OverSse2(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u)), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Load(s + i);
    // Pictures are mostly wholly opaque or wholly clear: those pixels are copied or left.
    if (AlphaMask(v, opaque) == 0xFFFF) Store(d + i, v);
    else if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(v, Load(d + i)));
  }
  OverScalar(d + i, s + i, n - i);
}

void OverModulatedSse2(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
  int i = 0;
  const __m128i m16 = Widen(m), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Load(s + i);
    if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(Modulate4(v, m16), Load(d + i)));
  }
  OverModulatedScalar(d + i, s + i, n - i, m);
}

// Four source pixels at their columns: SSE2 has no shuffle across registers by a variable
// index, so they are loaded one by one and blended four at a time.
inline __m128i Fetch4(const uint32_t* s, const int32_t* col) {
  return _mm_setr_epi32(static_cast<int>(s[col[0]]), static_cast<int>(s[col[1]]), static_cast<int>(s[col[2]]),
                        static_cast<int>(s[col[3]]));
}

void GatherSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw) {
  int i = 0;
  for (; i + 4 <= n; i += 4) Store(d + i, Fetch4(s, col + i));
  GatherScalar(d + i, s, col + i, n - i, sw);
}

void GatherOverSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw) {
  int i = 0;
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u)), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Fetch4(s, col + i);
    if (AlphaMask(v, opaque) == 0xFFFF) Store(d + i, v);
    else if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(v, Load(d + i)));
  }
  GatherOverScalar(d + i, s, col + i, n - i, sw);
}

void GatherOverModulatedSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw, uint32_t m) {
  int i = 0;
  const __m128i m16 = Widen(m), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Fetch4(s, col + i);
    if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(Modulate4(v, m16), Load(d + i)));
  }
  GatherOverModulatedScalar(d + i, s, col + i, n - i, sw, m);
}

// Eight pixels at a time. Each 128-bit half of a register is handled as the four-pixel loops
// handle theirs (the widening and packing instructions work within halves), so the results are
// the same to the bit; the rows' last few pixels go through the four-pixel loops.
#define QUORVAN_AVX2 __attribute__((target("avx2")))

QUORVAN_AVX2 inline __m256i Div255x16(__m256i v) {
  return _mm256_mulhi_epu16(_mm256_add_epi16(v, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}
QUORVAN_AVX2 inline __m256i Load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
QUORVAN_AVX2 inline void Store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
// 255 minus each pixel's alpha, in every 16-bit channel of the pixel, from the inverted bytes.
QUORVAN_AVX2 inline __m256i InverseAlphaWords(__m256i inverted, __m256i pick) {
  return _mm256_shuffle_epi8(inverted, pick);
}
// s over d for eight pixels.
QUORVAN_AVX2 inline __m256i Over8(__m256i s, __m256i d) {
  const __m256i z = _mm256_setzero_si256();
  // Byte 3 of each pixel (its alpha) into both words' low bytes, zeros above: for the low and
  // the high two pixels of each half.
  const __m256i pickLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1, 3, -1, 3, -1, 3, -1,
                                          3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
  const __m256i pickHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1, 11, -1, 11,
                                          -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
  const __m256i inverted = _mm256_xor_si256(s, _mm256_set1_epi32(-1));
  const __m256i lo =
      _mm256_add_epi16(_mm256_unpacklo_epi8(s, z),
                       Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, z), InverseAlphaWords(inverted, pickLo))));
  const __m256i hi =
      _mm256_add_epi16(_mm256_unpackhi_epi8(s, z),
                       Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, z), InverseAlphaWords(inverted, pickHi))));
  return _mm256_packus_epi16(lo, hi);
}
QUORVAN_AVX2 inline __m256i Modulate8(__m256i s, __m256i m16) {
  const __m256i z = _mm256_setzero_si256();
  return _mm256_packus_epi16(Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, z), m16)),
                             Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, z), m16)));
}
QUORVAN_AVX2 inline __m256i Widen8(uint32_t c) {
  return _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(c)), _mm256_setzero_si256());
}
// Eight source pixels at eight columns. Where they lie within eight (a picture enlarged) or
// sixteen pixels (made at most half as large), those are loaded whole and shuffled into
// place, as fast as a copy; further apart, or too near the end of what may be read, they are
// gathered.
QUORVAN_AVX2 inline __m256i Fetch8(const uint32_t* s, const int32_t* col, int sw) {
  const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(col));
  const int base = col[0], span = col[7] - base;
  if (span < 16 && base + 16 <= sw) {
    // The shuffle reads the low three bits of each index: the first eight or the next eight.
    const __m256i rel = _mm256_sub_epi32(at, _mm256_set1_epi32(base));
    const __m256i lo = _mm256_permutevar8x32_epi32(Load8(s + base), rel);
    if (span < 8) return lo;
    const __m256i hi = _mm256_permutevar8x32_epi32(Load8(s + base + 8), rel);
    return _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(rel, _mm256_set1_epi32(7)));
  }
  if (span < 8 && base + 8 <= sw)
    return _mm256_permutevar8x32_epi32(Load8(s + base), _mm256_sub_epi32(at, _mm256_set1_epi32(base)));
  return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s), at, 4);
}

QUORVAN_AVX2 void GatherAvx2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(d + i, Fetch8(s, col + i, sw));
  GatherSse2(d + i, s, col + i, n - i, sw);
}

QUORVAN_AVX2 void GatherOverAvx2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(d + i, Over8(Fetch8(s, col + i, sw), Load8(d + i)));
  GatherOverSse2(d + i, s, col + i, n - i, sw);
}

QUORVAN_AVX2 void GatherOverModulatedAvx2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, int sw,
                                          uint32_t m) {
  int i = 0;
  const __m256i m16 = Widen8(m);
  for (; i + 8 <= n; i += 8) Store8(d + i, Over8(Modulate8(Fetch8(s, col + i, sw), m16), Load8(d + i)));
  GatherOverModulatedSse2(d + i, s, col + i, n - i, sw, m);
}

QUORVAN_AVX2 void CopyAvx2(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m256i a = Load8(s + i), b = Load8(s + i + 8);
    Store8(d + i, a);
    Store8(d + i + 8, b);
  }
  CopySse2(d + i, s + i, n - i);
}

QUORVAN_AVX2 void FillOverFromAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t c) {
  int i = 0;
  const __m256i z = _mm256_setzero_si256();
  const __m256i c16 = Widen8(c), inv16 = _mm256_set1_epi16(static_cast<short>(255 - (c >> 24)));
  for (; i + 8 <= n; i += 8) {
    const __m256i v = Load8(s + i);
    const __m256i lo = _mm256_add_epi16(c16, Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, z), inv16)));
    const __m256i hi = _mm256_add_epi16(c16, Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, z), inv16)));
    Store8(d + i, _mm256_packus_epi16(lo, hi));
  }
  FillOverFromSse2(d + i, s + i, n - i, c);
}

QUORVAN_AVX2 void KeepFillOverAvx2(uint32_t* keep, uint32_t* d, int n, uint32_t c) {
  int i = 0;
  const __m256i z = _mm256_setzero_si256();
  const __m256i c16 = Widen8(c), inv16 = _mm256_set1_epi16(static_cast<short>(255 - (c >> 24)));
  for (; i + 8 <= n; i += 8) {
    const __m256i v = Load8(d + i);
    Store8(keep + i, v);
    const __m256i lo = _mm256_add_epi16(c16, Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(v, z), inv16)));
    const __m256i hi = _mm256_add_epi16(c16, Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(v, z), inv16)));
    Store8(d + i, _mm256_packus_epi16(lo, hi));
  }
  KeepFillOverSse2(keep + i, d + i, n - i, c);
}

// Eight pixels are blended whatever they hold: at this width the blend costs less than the
// branch that would copy or leave wholly opaque or clear ones mispredicts at a shape's edge.
QUORVAN_AVX2 void OverAvx2(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) Store8(d + i, Over8(Load8(s + i), Load8(d + i)));
  OverSse2(d + i, s + i, n - i);
}

QUORVAN_AVX2 void OverModulatedAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t m) {
  int i = 0;
  const __m256i m16 = Widen8(m);
  for (; i + 8 <= n; i += 8) Store8(d + i, Over8(Modulate8(Load8(s + i), m16), Load8(d + i)));
  OverModulatedSse2(d + i, s + i, n - i, m);
}
#undef QUORVAN_AVX2
#endif

constexpr RowLoops kScalar{CopyScalar,          FillOverFromScalar, KeepFillOverScalar, OverScalar,
                           OverModulatedScalar, GatherScalar,       GatherOverScalar,   GatherOverModulatedScalar};
#if defined(__SSE2__)
constexpr RowLoops kSse2{CopySse2,          FillOverFromSse2, KeepFillOverSse2, OverSse2,
                         OverModulatedSse2, GatherSse2,       GatherOverSse2,   GatherOverModulatedSse2};
constexpr RowLoops kAvx2{CopyAvx2,          FillOverFromAvx2, KeepFillOverAvx2, OverAvx2,
                         OverModulatedAvx2, GatherAvx2,       GatherOverAvx2,   GatherOverModulatedAvx2};
#endif

const RowLoops& Active() {
  static const RowLoops& loops = *LoopsOf(ActiveWidth());
  return loops;
}

}  // namespace

const RowLoops* LoopsOf(cpu::Width width) {
  if (!cpu::Runs(width)) return nullptr;
  switch (width) {
    case cpu::Width::Scalar: return &kScalar;
#if defined(__SSE2__)
    case cpu::Width::Sse2: return &kSse2;
    case cpu::Width::Avx2: return &kAvx2;
#else
    default: return nullptr;
#endif
  }
  return nullptr;
}

cpu::Width ActiveWidth() { return cpu::Widest(); }

void Copy(uint32_t* d, const uint32_t* s, int n) { Active().copy(d, s, n); }
void FillOver(uint32_t* d, int n, uint32_t c) { Active().fillOverFrom(d, d, n, c); }
void FillOverFrom(uint32_t* d, const uint32_t* s, int n, uint32_t c) { Active().fillOverFrom(d, s, n, c); }
void KeepFillOver(uint32_t* keep, uint32_t* d, int n, uint32_t c) { Active().keepFillOver(keep, d, n, c); }
void Over(uint32_t* d, const uint32_t* s, int n) { Active().over(d, s, n); }
void OverModulated(uint32_t* d, const uint32_t* s, int n, uint32_t m) { Active().overModulated(d, s, n, m); }
void Gather(uint32_t* d, const uint32_t* s, const int32_t* columns, int n, int sw) {
  Active().gather(d, s, columns, n, sw);
}
void GatherOver(uint32_t* d, const uint32_t* s, const int32_t* columns, int n, int sw) {
  Active().gatherOver(d, s, columns, n, sw);
}
void GatherOverModulated(uint32_t* d, const uint32_t* s, const int32_t* columns, int n, int sw, uint32_t m) {
  Active().gatherOverModulated(d, s, columns, n, sw, m);
}

void Premultiply(uint32_t* d, const uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = Premultiply(s[i]);
}

namespace {
// Bytes r, g, b, a read as one little-endian word, as ARGB.
inline uint32_t ArgbOfRgba(uint32_t v) { return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16); }
inline uint32_t LoadWord(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
}  // namespace

void FromRgba(uint32_t* d, const uint8_t* rgba, int n, uint32_t first, uint32_t& alphas, uint32_t& differ) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i z = _mm_setzero_si128();
  const __m128i ag = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
  // Colours times alpha, alpha times 255 (itself).
  const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1),
                alpha255 = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
  __m128i alphaAll = _mm_set1_epi32(-1), differAll = z;
  const __m128i firstAll = _mm_set1_epi32(static_cast<int>(first));
  for (; i + 4 <= n; i += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + static_cast<std::ptrdiff_t>(i) * 4));
    const __m128i argb = _mm_or_si128(_mm_and_si128(v, ag), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                                                         _mm_slli_epi32(_mm_and_si128(v, low), 16)));
    const __m128i lo = _mm_unpacklo_epi8(argb, z), hi = _mm_unpackhi_epi8(argb, z);
    const __m128i mlo = _mm_or_si128(_mm_and_si128(AlphaWords(lo), colours), alpha255);
    const __m128i mhi = _mm_or_si128(_mm_and_si128(AlphaWords(hi), colours), alpha255);
    const __m128i p = _mm_packus_epi16(Div255x8(_mm_mullo_epi16(lo, mlo)), Div255x8(_mm_mullo_epi16(hi, mhi)));
    Store(d + i, p);
    alphaAll = _mm_and_si128(alphaAll, argb);
    differAll = _mm_or_si128(differAll, _mm_xor_si128(p, firstAll));
  }
  alignas(16) uint32_t a[4], f[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(a), alphaAll);
  _mm_store_si128(reinterpret_cast<__m128i*>(f), differAll);
  alphas &= (a[0] & a[1] & a[2] & a[3]) | 0x00FFFFFFu;
  differ |= f[0] | f[1] | f[2] | f[3];
#endif
  for (; i < n; ++i) {
    const uint32_t argb = ArgbOfRgba(LoadWord(rgba + static_cast<std::ptrdiff_t>(i) * 4));
    d[i] = Premultiply(argb);
    alphas &= argb | 0x00FFFFFFu;
    differ |= d[i] ^ first;
  }
}

}  // namespace engine::desktop::blend
