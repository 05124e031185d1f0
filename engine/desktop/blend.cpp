#include "engine/desktop/blend.h"

#include <utility>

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
// The scaled rules over n pixels from the columns `col`.
void GatherScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n) {
  for (int i = 0; i < n; ++i) d[i] = s[col[i]];
}
void GatherOverScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n) {
  for (int i = 0; i < n; ++i) d[i] = Over(s[col[i]], d[i]);
}
void GatherOverModulatedScalar(uint32_t* d, const uint32_t* s, const int32_t* col, int n, uint32_t m) {
  for (int i = 0; i < n; ++i) d[i] = Over(Modulate(s[col[i]], m), d[i]);
}
void GatherScalar(uint32_t* d, const uint32_t* s, const Columns& c) { GatherScalar(d, s, c.at(), c.size()); }
void GatherOverScalar(uint32_t* d, const uint32_t* s, const Columns& c) { GatherOverScalar(d, s, c.at(), c.size()); }
void GatherOverModulatedScalar(uint32_t* d, const uint32_t* s, const Columns& c, uint32_t m) {
  GatherOverModulatedScalar(d, s, c.at(), c.size(), m);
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

void GatherSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n) {
  int i = 0;
  for (; i + 4 <= n; i += 4) Store(d + i, Fetch4(s, col + i));
  GatherScalar(d + i, s, col + i, n - i);
}

void GatherOverSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n) {
  int i = 0;
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u)), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Fetch4(s, col + i);
    if (AlphaMask(v, opaque) == 0xFFFF) Store(d + i, v);
    else if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(v, Load(d + i)));
  }
  GatherOverScalar(d + i, s, col + i, n - i);
}

void GatherOverModulatedSse2(uint32_t* d, const uint32_t* s, const int32_t* col, int n, uint32_t m) {
  int i = 0;
  const __m128i m16 = Widen(m), clear = _mm_setzero_si128();
  for (; i + 4 <= n; i += 4) {
    const __m128i v = Fetch4(s, col + i);
    if (AlphaMask(v, clear) != 0xFFFF) Store(d + i, Over4(Modulate4(v, m16), Load(d + i)));
  }
  GatherOverModulatedScalar(d + i, s, col + i, n - i, m);
}
void GatherSse2(uint32_t* d, const uint32_t* s, const Columns& c) { GatherSse2(d, s, c.at(), c.size()); }
void GatherOverSse2(uint32_t* d, const uint32_t* s, const Columns& c) { GatherOverSse2(d, s, c.at(), c.size()); }
void GatherOverModulatedSse2(uint32_t* d, const uint32_t* s, const Columns& c, uint32_t m) {
  GatherOverModulatedSse2(d, s, c.at(), c.size(), m);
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
// The eight source pixels of the run starting at target pixel i (a multiple of eight), as the
// columns planned: shuffled out of one or two loads, or gathered. The plan's arrays are read
// into locals first: the stores to the row might otherwise be taken to change them.
struct Plan {
  const int32_t *at, *lanes, *starts;
  const uint8_t* fetches;
  explicit Plan(const Columns& c) : at(c.at()), lanes(c.lanes()), starts(c.starts()), fetches(c.fetches()) {}
};
QUORVAN_AVX2 inline __m256i Fetch8(const uint32_t* s, const Plan& c, int i) {
  const __m256i lane = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.lanes + i));
  const uint32_t* from = s + c.starts[i >> 3];
  switch (c.fetches[i >> 3]) {
    case Columns::kOneLoad: return _mm256_permutevar8x32_epi32(Load8(from), lane);
    case Columns::kTwoLoads: {
      // The shuffles read the low three bits of each lane; the top bit picks the second load.
      const __m256i lo = _mm256_permutevar8x32_epi32(Load8(from), lane);
      const __m256i hi = _mm256_permutevar8x32_epi32(Load8(from + 8), lane);
      return _mm256_castps_si256(
          _mm256_blendv_ps(_mm256_castsi256_ps(lo), _mm256_castsi256_ps(hi), _mm256_castsi256_ps(lane)));
    }
    default:
      return _mm256_i32gather_epi32(reinterpret_cast<const int*>(s),
                                    _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.at + i)), 4);
  }
}
// The same where every run is one load: nothing to choose.
QUORVAN_AVX2 inline __m256i FetchOne8(const uint32_t* s, const Plan& c, int i) {
  return _mm256_permutevar8x32_epi32(Load8(s + c.starts[i >> 3]),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c.lanes + i)));
}

QUORVAN_AVX2 void GatherAvx2(uint32_t* d, const uint32_t* s, const Columns& columns) {
  const int n = columns.size();
  const Plan c(columns);
  int i = 0;
  if (columns.oneLoadEach()) {
    for (; i + 16 <= n; i += 16) {
      const __m256i a = FetchOne8(s, c, i), b = FetchOne8(s, c, i + 8);
      Store8(d + i, a);
      Store8(d + i + 8, b);
    }
    for (; i + 8 <= n; i += 8) Store8(d + i, FetchOne8(s, c, i));
  } else {
    for (; i + 8 <= n; i += 8) Store8(d + i, Fetch8(s, c, i));
  }
  GatherSse2(d + i, s, c.at + i, n - i);
}

// The blends fetch the source row into the columns' own row first, then blend it as an
// unscaled picture is: fetching among the target's loads and stores ran at half the speed,
// and an enlarged picture's next target row often reads the same source row, fetched already.
QUORVAN_AVX2 void OverAvx2(uint32_t* d, const uint32_t* s, int n);
QUORVAN_AVX2 void OverModulatedAvx2(uint32_t* d, const uint32_t* s, int n, uint32_t m);
QUORVAN_AVX2 const uint32_t* FetchedAvx2(const uint32_t* s, const Columns& columns) {
  uint32_t* row = columns.FetchedRow(s);
  if (row) GatherAvx2(row, s, columns);
  return columns.Fetched();
}

QUORVAN_AVX2 void GatherOverAvx2(uint32_t* d, const uint32_t* s, const Columns& columns) {
  OverAvx2(d, FetchedAvx2(s, columns), columns.size());
}

QUORVAN_AVX2 void GatherOverModulatedAvx2(uint32_t* d, const uint32_t* s, const Columns& columns, uint32_t m) {
  OverModulatedAvx2(d, FetchedAvx2(s, columns), columns.size(), m);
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
void Gather(uint32_t* d, const uint32_t* s, const Columns& columns) { Active().gather(d, s, columns); }
void GatherOver(uint32_t* d, const uint32_t* s, const Columns& columns) { Active().gatherOver(d, s, columns); }
void GatherOverModulated(uint32_t* d, const uint32_t* s, const Columns& columns, uint32_t m) {
  Active().gatherOverModulated(d, s, columns, m);
}

void Columns::Set(int64_t pos0, int64_t inc, int n, int sw) {
  n_ = n, sw_ = sw;
  fetchedFrom_ = nullptr;
  const auto count = static_cast<size_t>(std::max(n, 0)), runs = count / 8;
  at_.resize(count);
  lane_.resize(count);
  start_.resize(runs);
  fetch_.resize(runs);
  int64_t pos = pos0;
  for (size_t i = 0; i < count; ++i, pos += inc) at_[i] = static_cast<int32_t>(pos >> 16);
  oneLoadEach_ = true;
  for (size_t r = 0; r < runs; ++r) {
    const int32_t* at = at_.data() + r * 8;
    const int32_t span = at[7] - at[0];
    // A load may start before the run's first column, so that it ends where a row may be read.
    int32_t start = 0;
    Fetch fetch = kGathered;
    if (span < 8 && sw >= 8) start = std::min(at[0], sw - 8), fetch = kOneLoad;
    else if (span < 16 && sw >= 16) start = std::min(at[0], sw - 16), fetch = kTwoLoads;
    start_[r] = start;
    fetch_[r] = fetch;
    oneLoadEach_ = oneLoadEach_ && fetch == kOneLoad;
    for (size_t k = 0; k < 8; ++k) {
      const int32_t rel = fetch == kGathered ? 0 : at[k] - start;
      lane_[r * 8 + k] = static_cast<int32_t>(static_cast<uint32_t>(rel & 7) | (rel >= 8 ? 0x80000000u : 0u));
    }
  }
}

void Columns::Reserve(int n) {
  const auto count = static_cast<size_t>(std::max(n, 0));
  at_.reserve(count);
  lane_.reserve(count);
  start_.reserve(count / 8);
  fetch_.reserve(count / 8);
  fetched_.reserve(count);
}

uint32_t* Columns::FetchedRow(const uint32_t* s) const {
  if (s == fetchedFrom_) return nullptr;
  fetchedFrom_ = s;
  fetched_.resize(static_cast<size_t>(std::max(n_, 0)));
  return fetched_.data();
}

void Columns::swap(Columns& other) noexcept {
  std::swap(n_, other.n_);
  std::swap(sw_, other.sw_);
  std::swap(oneLoadEach_, other.oneLoadEach_);
  at_.swap(other.at_);
  lane_.swap(other.lane_);
  start_.swap(other.start_);
  fetch_.swap(other.fetch_);
  fetched_.swap(other.fetched_);
  std::swap(fetchedFrom_, other.fetchedFrom_);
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
