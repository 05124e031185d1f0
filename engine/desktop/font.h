#pragma once
// The interface font through SDL2_ttf: a few faces, each set to the pixel size asked for
// (the least recently used one takes a new size), glyph advances and line heights for the
// engine's text layout, and rendered lines.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/graphic.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

namespace engine::desktop {

class FontSet {
 public:
  // Opens nothing yet; false from ok() when the file cannot be read as a font.
  explicit FontSet(std::string path);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  // The face at a pixel size (clamped to 1..512) and style; null when the font is unusable.
  // Valid until the next call: a face may be set to another size then.
  TTF_Font* At(int pixelSize, FontStyle style = FontStyle::Normal);
  // A face holds about a megabyte of the font's tables: this many are kept open.
  static constexpr size_t kMaxFaces = 6;
  float Advance(char32_t codePoint, int pixelSize, FontStyle style);
  float LineHeight(int pixelSize, FontStyle style);
  // A line in white with alpha (ARGB8888), or null for an empty line or a font fault.
  SDL_Surface* RenderLine(const std::string& utf8, int pixelSize, FontStyle style);

 private:
  TTF_Font* Open(int pixelSize);

  std::string path_;
  std::vector<unsigned char> data_;  // the font file, which every face reads
  bool ok_ = false;
  struct Face {
    TTF_Font* font = nullptr;
    uint64_t lastUsed = 0;
  };
  std::map<std::pair<int, int>, Face> faces_;
  uint64_t uses_ = 0;
  std::unordered_map<uint64_t, float> advances_;
  std::unordered_map<uint32_t, float> lineHeights_;
};

// The engine's text metric over a font set, so that layout measures what is drawn.
class TtfFontMetric : public FontMetric {
 public:
  explicit TtfFontMetric(std::shared_ptr<FontSet> fonts) : fonts_(std::move(fonts)) {}
  float Advance(char32_t codePoint, int fontSize, FontStyle style) const override;
  float LineHeight(int fontSize, FontStyle style) const override;

 private:
  std::shared_ptr<FontSet> fonts_;
};

}  // namespace engine::desktop
