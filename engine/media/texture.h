#pragma once
// Textures: a base shared by image sources, and Texture2D with pixels the game can read and
// write. Headless nothing is uploaded; Apply only counts, so tests can see it was called.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"

namespace engine {

class Picture;

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };
enum class TextureFormat { RGBA32, RGB24, ARGB32, Alpha8 };

class Texture : public Asset {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode m) { filterMode_ = m; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode m) { wrapMode_ = m; }

 protected:
  int width_ = 0;
  int height_ = 0;
  FilterMode filterMode_ = FilterMode::Bilinear;
  TextureWrapMode wrapMode_ = TextureWrapMode::Clamp;
};

// Pixels are stored row by row from the bottom row up (y = 0 is the bottom).
//
// A picture of a bundle or the resources (FromPicture) holds no pixels of its own: drawing
// takes them from the picture cache (engine/media/picture_cache.h) at the size they are
// drawn. The reads below decode it whole at its own size the first time they are used, and
// a write makes the pixels the texture's own from then on.
class Texture2D : public Texture {
 public:
  Texture2D() = default;
  // A texture of the given size, every pixel `fill`. Sizes below 1 become 1.
  Texture2D(int width, int height, Color fill = Color::clear(), TextureFormat format = TextureFormat::RGBA32);
  static std::shared_ptr<Texture2D> Create(std::string name, int width, int height, Color fill = Color::clear());
  // A texture of the picture's own size that shows the picture.
  static std::shared_ptr<Texture2D> FromPicture(std::string name, std::shared_ptr<Picture> picture);
  // The picture it shows while its pixels are not its own; null otherwise.
  const std::shared_ptr<Picture>& picture() const { return picture_; }
  // Decodes a picture whole for the reads now, ahead of them: on any thread, before the
  // texture is shared. False when it cannot (the first read then tries again and says why).
  bool DecodeForReads() const { return !picture_ || !pixels_.empty() || DecodePicture(false); }

  TextureFormat format() const { return format_; }
  bool isReadable() const { return readable_; }
  void SetReadable(bool readable) { readable_ = readable; }

  // Out-of-range coordinates are clamped to the edge, as a clamped sampler does.
  Color GetPixel(int x, int y) const;
  Color32 GetPixel32(int x, int y) const;
  // Sampled with bilinear filtering at normalised coordinates (0..1).
  Color GetPixelBilinear(float u, float v) const;
  // Out-of-range writes are ignored.
  void SetPixel(int x, int y, Color c);
  std::vector<Color> GetPixels() const;
  // A block of pixels; the block is clipped to the texture.
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  const std::vector<Color32>& GetPixels32() const {
    Read();
    return pixels_;
  }
  // Whole texture; a list of the wrong size is refused with a log line.
  bool SetPixels(const std::vector<Color>& colors);
  bool SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
  bool SetPixels32(const std::vector<Color32>& colors);
  // Changes the size; pixels become `fill`.
  void Reinitialize(int width, int height, Color fill = Color::clear());

  // Sends the pixels to the device (desktop); headless it marks the upload.
  void Apply();
  int applyCount() const { return applyCount_; }
  // Bumped by every pixel change; a renderer re-uploads when it differs from what it sent.
  uint64_t revision() const { return revision_; }

 private:
  // A picture's pixels for the reads, decoded once; a write keeps them as the texture's own.
  void Read() const {
    if (picture_ && pixels_.empty()) DecodePicture(true);
  }
  bool DecodePicture(bool sayFailure) const;
  void Write();

  mutable std::vector<Color32> pixels_;
  std::shared_ptr<Picture> picture_;
  TextureFormat format_ = TextureFormat::RGBA32;
  bool readable_ = true;
  int applyCount_ = 0;
  uint64_t revision_ = 0;
};

}  // namespace engine
