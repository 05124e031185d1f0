/*
 * Reads one font file into memory and serves SDL_ttf faces over those bytes, keyed by pixel size
 * and style. Metrics and line drawing both go through At, which reuses, resizes or opens a face.
 * Advance and LineHeight remember each answer, estimates included, so a face is consulted only the
 * first time. Once ok_ is false, At gives null and new metrics are estimated from the pixel size
 * alone. TtfFontMetric forwards layout's questions to the same set.
 */
#include "engine/desktop/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>

#include "engine/core/log.h"

namespace engine::desktop {

FontSet::FontSet(std::string path) : path_(std::move(path)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogFault(FaultKind::Program, "Font", std::string("Font: SDL_ttf does not start: ") + TTF_GetError());
    return;
  }
  // The file is read once and every face reads it from memory: a glyph's tables are then a copy
  // away, not a seek and a read of the file for each.
  if (FILE* file = std::fopen(path_.c_str(), "rb")) {
    std::error_code unknown;
    // The size only spares the vector from growing step by step; if it is unknown, the loop below
    // still reads everything.
    if (const auto size = std::filesystem::file_size(path_, unknown); !unknown) data_.reserve(size);
    char chunk[1 << 16];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) data_.insert(data_.end(), chunk, chunk + n);
    // A read that broke off leaves no bytes at all, so Open refuses the font instead of parsing
    // half of it.
    if (std::ferror(file)) data_.clear();
    std::fclose(file);
  }
  TTF_Font* probe = Open(16);
  if (!probe) {
    LogFault(FaultKind::Program, "Font", "Font: cannot open " + path_ + ": " + TTF_GetError());
    return;
  }
  // The probe stays as the normal 16 px face. Its use count of 0 makes it the first to be recycled
  // unless At is asked for it, since At counts from 1.
  faces_[{16, 0}] = Face{probe, 0};
  ok_ = true;
}

FontSet::~FontSet() {
  // The faces still read from data_, so they must be closed before the members are destroyed.
  for (auto& [key, f] : faces_) TTF_CloseFont(f.font);
  faces_.clear();
}

TTF_Font* FontSet::At(int pixelSize, FontStyle style) {
  if (!ok_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int s = static_cast<int>(style);
  auto key = std::make_pair(pixelSize, s);
  if (auto it = faces_.find(key); it != faces_.end()) {
    it->second.lastUsed = ++uses_;
    return it->second.font;
  }
  int ttfStyle = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_ITALIC;
  TTF_Font* f = nullptr;
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
  if (faces_.size() >= kMaxFaces) {
    // The least recently used face takes the new size.
    auto oldest = std::min_element(faces_.begin(), faces_.end(),
                                   [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
    // Resizing keeps the face open under a new key. If it fails the face is closed, and the entry
    // goes either way, so Open below can fill the free place.
    if (TTF_SetFontSize(oldest->second.font, pixelSize) == 0) {
      f = oldest->second.font;
    } else {
      TTF_CloseFont(oldest->second.font);
    }
    faces_.erase(oldest);
  }
#endif
  if (!f) f = Open(pixelSize);
  if (!f) {
    LogFault(FaultKind::Program, "Font",
             "Font: cannot open " + path_ + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    // One failed open turns off the whole set: later calls return null at once, with no retry and
    // no repeated log.
    ok_ = false;
    return nullptr;
  }
  // Needed for recycled faces too, which still carry the style of their former entry.
  TTF_SetFontStyle(f, ttfStyle);
  faces_[key] = Face{f, ++uses_};
  return f;
}

TTF_Font* FontSet::Open(int pixelSize) {
  if (data_.empty() || data_.size() > static_cast<size_t>(INT_MAX)) {
    SDL_SetError("the file cannot be read");
    return nullptr;
  }
  // SDL reads these bytes in place, so data_ must not change while a face is open. The 1 below
  // hands the stream to SDL_ttf, which closes it with the face.
  SDL_RWops* rw = SDL_RWFromConstMem(data_.data(), static_cast<int>(data_.size()));
  return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
}

float FontSet::Advance(char32_t cp, int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  // The size, at most 512, fits between the style in the low two bits and the code point from bit
  // 16: 'A' at 16 px gives 0x410040 plus the style.
  const uint64_t key =
      (static_cast<uint64_t>(cp) << 16) | (static_cast<uint64_t>(pixelSize) << 2) | static_cast<uint64_t>(style);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
  // The estimate kept when there is no face or no glyph metrics: at 16 px, 8 below U+0800 and 16
  // from there on.
  float adv = (cp < 0x800 ? 0.5f : 1.0f) * static_cast<float>(pixelSize);
  if (TTF_Font* f = At(pixelSize, style)) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance) == 0)
      adv = static_cast<float>(advance);
  }
  advances_.emplace(key, adv);
  return adv;
}

float FontSet::LineHeight(int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const uint32_t key = (static_cast<uint32_t>(pixelSize) << 2) | static_cast<uint32_t>(style);
  if (auto it = lineHeights_.find(key); it != lineHeights_.end()) return it->second;
  float h = 1.2f * static_cast<float>(pixelSize);
  if (TTF_Font* f = At(pixelSize, style)) h = static_cast<float>(TTF_FontLineSkip(f));
  lineHeights_.emplace(key, h);
  return h;
}

SDL_Surface* FontSet::RenderLine(const std::string& utf8, int pixelSize, FontStyle style) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = At(pixelSize, style);
  if (!f) return nullptr;
  // Each call makes a new surface, which the caller must free.
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) LogFault(FaultKind::Input, "Font", std::string("Font: cannot draw a line: ") + TTF_GetError());
  return s;
}

float TtfFontMetric::Advance(char32_t cp, int fontSize, FontStyle style) const {
  return fonts_->Advance(cp, fontSize, style);
}
float TtfFontMetric::LineHeight(int fontSize, FontStyle style) const { return fonts_->LineHeight(fontSize, style); }

}  // namespace engine::desktop
