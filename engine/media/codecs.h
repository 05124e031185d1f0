#pragma once
// The file formats bundles carry: PNG pictures and PCM WAV sounds. Reading the header is
// cheap (the packer and bundle opening use it); decoding is done when an asset is loaded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::codecs {

// Bounds on what one decoded picture or sound may take, checked from the header before any
// decoding, so a small file cannot declare gigabytes. Far above what the game draws (its
// largest pictures are a phone screen at twice its size) and plays (short tones and loops).
inline constexpr int kMaxPictureSide = 8192;
inline constexpr int64_t kMaxPicturePixels = int64_t{4096} * 4096;  // 64 MB as RGBA
inline constexpr int64_t kMaxSoundSamples = int64_t{32} << 20;      // all channels; 128 MB decoded
// A sound is played at the device's rate, so its length bounds what it becomes there: a few
// thousand samples declared at 1 Hz would otherwise stretch to gigabytes. 115 MB at 48 kHz.
inline constexpr int64_t kMaxSoundSeconds = 600;

struct PngInfo {
  int width = 0;
  int height = 0;
};
// Size from the header; nothing when the bytes are not a PNG or declare a size beyond the
// bounds above.
std::optional<PngInfo> ReadPngInfo(std::string_view bytes, std::string* error = nullptr);

// RGBA pixels, 4 bytes each, rows from the top of the picture down (the file's order).
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};
// Nothing, with `error` set, for bytes that are no readable PNG. Memory that runs out, the PNG
// library's own included, throws std::bad_alloc instead (DecodePngScaled too): the picture is
// not broken, and its caller can give memory back and try again.
std::optional<RgbaImage> DecodePng(std::string_view bytes, std::string* error = nullptr);

// Premultiplied ARGB pixels (0xAARRGGBB, each colour already multiplied by its alpha), rows
// from the top down: what drawing blends without a division.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};
// Decodes at `width` x `height`, filtered down (a cubic filter over premultiplied pixels) from
// the rows as they are read, so that only a few rows of the full picture are ever held. A
// side asked larger than the picture's own, or below 1, stays the picture's own.
std::optional<ArgbImage> DecodePngScaled(std::string_view bytes, int width, int height, std::string* error = nullptr);
// Encodes rows from the top down; empty on failure.
std::string EncodePng(const RgbaImage& image);

struct WavInfo {
  int channels = 0;
  int frequency = 0;
  int bitsPerSample = 0;
  bool isFloat = false;
  int64_t frames = 0;  // sample frames per channel
  size_t dataOffset = 0;
  size_t dataSize = 0;
  float length() const { return frequency > 0 ? static_cast<float>(static_cast<double>(frames) / frequency) : 0.f; }
};
// Uncompressed PCM (8, 16, 24 or 32 bits) or 32-bit float WAV; nothing for anything else or
// for more samples than kMaxSoundSamples or a length beyond kMaxSoundSeconds.
std::optional<WavInfo> ReadWavInfo(std::string_view bytes, std::string* error = nullptr);
// Interleaved samples in -1..1, decoded from a file ReadWavInfo accepted.
std::vector<float> DecodeWav(std::string_view bytes, const WavInfo& info);
// 16-bit PCM.
std::string EncodeWav(const std::vector<int16_t>& interleaved, int channels, int frequency);

}  // namespace engine::codecs
