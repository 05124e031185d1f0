#pragma once
// The pixel loops of the software drawing: rows of premultiplied ARGB pixels (32 bits, alpha
// in the top byte, each colour already multiplied by its alpha) blended over the target
// several at a time. The one-pixel functions are the rule; the row functions give exactly
// their results, eight pixels at a time with AVX2 where the machine runs it, else four with
// SSE2 where the compiler targets it, else one by one (chosen once, at the first call).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/cpu.h"

namespace engine::desktop::blend {

// Exact v / 255 rounded to the nearest, for v up to 255 * 255.
inline uint32_t Div255(uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// A straight-alpha ARGB colour as premultiplied.
inline uint32_t Premultiply(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  return (a << 24) | (Div255(((argb >> 16) & 255) * a) << 16) | (Div255(((argb >> 8) & 255) * a) << 8) |
         Div255((argb & 255) * a);
}

// A premultiplied colour as straight alpha (for the few consumers that want it).
inline uint32_t Unpremultiply(uint32_t p) {
  const uint32_t a = p >> 24;
  if (a == 255 || a == 0) return a == 0 ? 0 : p;
  auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
  return (a << 24) | (un((p >> 16) & 255) << 16) | (un((p >> 8) & 255) << 8) | un(p & 255);
}

// `s` over `d`, both premultiplied.
inline uint32_t Over(uint32_t s, uint32_t d) {
  const uint32_t inv = 255 - (s >> 24);
  // Two channels at a time in 16-bit halves: the rounding never carries from one to the next.
  uint32_t rb = (d & 0x00FF00FFu) * inv + 0x00800080u;
  uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inv + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return s + (rb | ag);
}

// Each channel of `t` times that of `m` (a premultiplied colour used as a tint and alpha).
inline uint32_t Modulate(uint32_t t, uint32_t m) {
  if (m == 0xFFFFFFFFu) return t;
  const uint32_t rb = (Div255(((t >> 16) & 255) * ((m >> 16) & 255)) << 16) | Div255((t & 255) * (m & 255));
  const uint32_t ag = (Div255((t >> 24) * (m >> 24)) << 24) | (Div255(((t >> 8) & 255) * ((m >> 8) & 255)) << 8);
  return rb | ag;
}

// The row loops, `n` pixels each; `d` and `s` may have any alignment, and are either the same
// pixels or never overlap.
// d = s. The C library's copy takes its string instruction for rows this long, which some
// processors run several times slower than vector moves when the rows' addresses fall badly.
void Copy(uint32_t* d, const uint32_t* s, int n);
// d = c over d, for a translucent premultiplied colour.
void FillOver(uint32_t* d, int n, uint32_t c);
// d = c over s: a translucent layer applied to pixels kept elsewhere.
void FillOverFrom(uint32_t* d, const uint32_t* s, int n, uint32_t c);
// keep = d, then d = c over d: a layer kept as it is drawn and dimmed in the same pass.
void KeepFillOver(uint32_t* keep, uint32_t* d, int n, uint32_t c);
// d = s over d.
void Over(uint32_t* d, const uint32_t* s, int n);
// d = (s modulated by m) over d.
void OverModulated(uint32_t* d, const uint32_t* s, int n, uint32_t m);
// d = the premultiplied form of straight-alpha ARGB s.
void Premultiply(uint32_t* d, const uint32_t* s, int n);
// d = the premultiplied ARGB form of straight-alpha pixels stored as the bytes r, g, b, a. Every
// alpha (in the top byte) is and-ed into `alphas` and every result's difference from `first`
// or-ed into `differ`, so that a caller learns whether a picture is opaque and of one colour.
void FromRgba(uint32_t* d, const uint8_t* rgba, int n, uint32_t first, uint32_t& alphas, uint32_t& differ);

// The source columns of a scaled row, worked out once for a rectangle and read by every row:
// target pixel i takes the source pixel at(i), from 16.16 fixed-point positions that start at
// `pos0` and step by `inc` (so the columns never fall). `sw` is how many pixels of a source row
// may be read (the rest of its row); every column lies below it. Beside the columns, each run
// of eight target pixels keeps how the widest loops fetch it: one or two loads of eight source
// pixels from a start and the lane of each pixel in them, or a gather where they lie further
// apart, so a row's fetch is a load and a shuffle with nothing worked out.
class Columns {
 public:
  void Set(int64_t pos0, int64_t inc, int n, int sw);
  // Room for rows of up to `n` pixels, so that Set and FetchedRow then allocate nothing.
  void Reserve(int n);
  int size() const { return n_; }
  int readable() const { return sw_; }
  const int32_t* at() const { return at_.data(); }
  int32_t at(int i) const { return at_[static_cast<size_t>(i)]; }
  // Per run of eight: the first source pixel loaded, and how.
  enum Fetch : uint8_t { kOneLoad, kTwoLoads, kGathered };
  const int32_t* starts() const { return start_.data(); }
  const uint8_t* fetches() const { return fetch_.data(); }
  // Per pixel of a run: its lane in the load(s), the top bit set for the second load's.
  const int32_t* lanes() const { return lane_.data(); }
  // Whether every run is fetched with one load (a picture enlarged, or left at its size).
  bool oneLoadEach() const { return oneLoadEach_; }
  // The last source row fetched whole at the columns, for the blends: null from FetchedRow
  // when `s` is that row still, else the row to fetch it into. Set forgets it.
  uint32_t* FetchedRow(const uint32_t* s) const;
  const uint32_t* Fetched() const { return fetched_.data(); }
  void swap(Columns& other) noexcept;

 private:
  int n_ = 0, sw_ = 0;
  bool oneLoadEach_ = true;
  std::vector<int32_t> at_, lane_, start_;
  std::vector<uint8_t> fetch_;
  mutable std::vector<uint32_t> fetched_;
  mutable const uint32_t* fetchedFrom_ = nullptr;
};

// The scaled draws, over the first `columns.size()` pixels of d from the source row s.
// d = s at the columns.
void Gather(uint32_t* d, const uint32_t* s, const Columns& columns);
// d = (s at the columns) over d.
void GatherOver(uint32_t* d, const uint32_t* s, const Columns& columns);
// d = (s at the columns, modulated by m) over d.
void GatherOverModulated(uint32_t* d, const uint32_t* s, const Columns& columns, uint32_t m);

// The blending row loops of one width, for the tests that hold each to the one-pixel rules and
// the benchmarks that set them side by side. Null for a width this machine or build lacks.
struct RowLoops {
  void (*copy)(uint32_t* d, const uint32_t* s, int n);
  void (*fillOverFrom)(uint32_t* d, const uint32_t* s, int n, uint32_t c);
  void (*keepFillOver)(uint32_t* keep, uint32_t* d, int n, uint32_t c);
  void (*over)(uint32_t* d, const uint32_t* s, int n);
  void (*overModulated)(uint32_t* d, const uint32_t* s, int n, uint32_t m);
  void (*gather)(uint32_t* d, const uint32_t* s, const Columns& columns);
  void (*gatherOver)(uint32_t* d, const uint32_t* s, const Columns& columns);
  void (*gatherOverModulated)(uint32_t* d, const uint32_t* s, const Columns& columns, uint32_t m);
};
const RowLoops* LoopsOf(cpu::Width width);
// The width the row functions above run at.
cpu::Width ActiveWidth();

}  // namespace engine::desktop::blend
