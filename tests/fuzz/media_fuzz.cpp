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
  // An 8-bit RGBA picture whole at its own size, inflated at once: where libpng's whole reading
  // reads it too, of its size and with its alphas (its colours may go through the file's gamma).
  const bool rgba8 = size > 28 && data[24] == 8 && data[25] == 6;
  if (auto whole = rgba8 ? engine::codecs::DecodePngScaled(bytes, 0, 0) : std::nullopt; whole && whole->width > 0) {
    auto straight = engine::codecs::DecodePng(bytes);
    if (straight) fuzz::Check(straight->width == whole->width && straight->height == whole->height, "another size");
    if (straight && straight->width == whole->width && straight->height == whole->height)
      for (size_t i = 0; i < whole->argb.size(); ++i)
        if ((whole->argb[i] >> 24) != straight->rgba[4 * i + 3])
          fuzz::Check(false, "an alpha that libpng reads otherwise");
  }
  if (auto wav = engine::codecs::ReadWavInfo(bytes)) {
    fuzz::Check(wav->frames * wav->channels <= engine::codecs::kMaxSoundSamples, "a sound beyond the bound");
    fuzz::Check(wav->frames <= engine::codecs::kMaxSoundSeconds * wav->frequency, "a sound longer than the bound");
    (void)engine::codecs::DecodeWav(bytes, *wav);
  }
  return 0;
}
