// Pictures and sounds as bundles and resources carry them: the header is read and bounded
// before decoding, so a small file can never declare more than the bounds.
#include <string>

#include "engine/media/codecs.h"
#include "tests/fuzz/fuzz_target.h"

QUORVAN_FUZZ_TARGET(media_codecs) {
  const std::string_view bytes = fuzz::Text(data, size);
  if (auto info = engine::codecs::ReadPngInfo(bytes))
    fuzz::Check(int64_t{info->width} * info->height <= engine::codecs::kMaxPicturePixels, "a picture beyond the bound");
  if (auto image = engine::codecs::DecodePng(bytes))
    fuzz::Check(image->rgba.size() == size_t(image->width) * image->height * 4, "pixels do not match the size");
  // Decoded filtered down as drawing asks, at a size the input picks.
  const int side = size > 0 ? 1 + data[size - 1] % 64 : 1;
  if (auto scaled = engine::codecs::DecodePngScaled(bytes, side, side + 1)) {
    fuzz::Check(scaled->argb.size() == size_t(scaled->width) * scaled->height, "pixels do not match the size");
    for (uint32_t p : scaled->argb)
      if (((p >> 16) & 255) > (p >> 24) || ((p >> 8) & 255) > (p >> 24) || (p & 255) > (p >> 24))
        fuzz::Check(false, "a colour above its alpha");
  }
  if (auto wav = engine::codecs::ReadWavInfo(bytes)) {
    fuzz::Check(wav->frames * wav->channels <= engine::codecs::kMaxSoundSamples, "a sound beyond the bound");
    fuzz::Check(wav->frames <= engine::codecs::kMaxSoundSeconds * wav->frequency, "a sound longer than the bound");
    (void)engine::codecs::DecodeWav(bytes, *wav);
  }
  return 0;
}
