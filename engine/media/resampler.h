#pragma once
// Makes a picture smaller as its rows are decoded, so that only a few rows of the full picture
// are ever held: straight-alpha rows in, premultiplied ARGB of the size asked out, through a
// Catmull-Rom filter (the cubic that keeps edges crisp when a picture is made smaller) over
// premultiplied pixels, first down the columns, then along the row.
//
// The filter is in integers: weights of 14 bits, the pass down the columns kept to 6 bits
// below the unit, so a result is within one step of the same filter in real numbers. The scalar
// rule fixes every result; the SSE2 and AVX2 loops give exactly the same.
//   Resampler r;
//   r.Start(1280, 2272, 720, 1278, image);
//   for (int y = 0; y < 2272; ++y) r.AddRow(y, rowOfBgraBytes);  // image is whole after the last
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/cpu.h"

namespace engine::codecs {

struct ArgbImage;

class Resampler {
 public:
  // The weights of one axis: output index o reads `taps` inputs from first[o] on (edges
  // repeated, weights summing to exactly 1 << kWeightBits); `taps` is a multiple of four,
  // the inputs past an edge weighing nothing.
  static constexpr int kWeightBits = 14;
  struct Axis {
    int taps = 0;
    std::vector<int> first;
    std::vector<int16_t> weights;  // taps per output
    void Make(int in, int out);
  };

  // A picture of `inWidth` x `inHeight` made into `outWidth` x `outHeight` (no side larger
  // than the input's) in `out`, by the loops of `width` (the widest this machine runs unless
  // given, never wider).
  void Start(int inWidth, int inHeight, int outWidth, int outHeight, ArgbImage& out, cpu::Width width = cpu::Widest());
  // Row `y` of the input, from the top, in order: straight-alpha pixels as the bytes b, g, r, a
  // (each a little-endian ARGB word). Every output row whose inputs have all come is made.
  void AddRow(int y, const uint8_t* bgra);

 private:
  void Emit(int o);
  uint32_t* RingRow(int y) { return ring_.data() + static_cast<size_t>(y % ys_.taps) * static_cast<size_t>(inW_); }
  // The last input row output row `o` reads (taps past the picture's foot are not waited for).
  int LastRow(int o) const;

  int inW_ = 0, inH_ = 0, outW_ = 0, outH_ = 0;
  bool same_ = false;
  cpu::Width width_ = cpu::Width::Scalar;
  ArgbImage* out_ = nullptr;
  Axis xs_, ys_;
  std::vector<uint32_t> ring_;    // the last ys_.taps input rows, premultiplied
  std::vector<int16_t> columns_;  // one row filtered down the columns: 4 channels a pixel, and padding
  int next_ = 0;                  // the next output row
};

// A row of straight-alpha b, g, r, a bytes as premultiplied ARGB words (the drawing's rule:
// each colour times alpha / 255, rounded), at `width`; all widths give the same.
void PremultiplyRow(uint32_t* out, const uint8_t* bgra, int n, cpu::Width width = cpu::Widest());
// The same from the bytes r, g, b, a (a PNG's own order). Either may write over its own input
// from `out` at or below it: each pixel is read before it is written.
void PremultiplyRgbaRow(uint32_t* out, const uint8_t* rgba, int n, cpu::Width width = cpu::Widest());

}  // namespace engine::codecs
