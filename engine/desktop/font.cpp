#include "engine/desktop/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine::desktop {

FontSet::FontSet(std::string path) : path_(std::move(path)) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    LogFault(FaultKind::Program, "Font", std::string("Font: SDL_ttf does not start: ") + TTF_GetError());
    return;
  }
  TTF_Font* probe = TTF_OpenFont(path_.c_str(), 16);
  if (!probe) {
    LogFault(FaultKind::Program, "Font", "Font: cannot open " + path_ + ": " + TTF_GetError());
    return;
  }
  faces_[{16, 0}] = probe;
  ok_ = true;
}

FontSet::~FontSet() {
  for (auto& [key, f] : faces_) TTF_CloseFont(f);
  faces_.clear();
}

TTF_Font* FontSet::At(int pixelSize, FontStyle style) {
  if (!ok_) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, 512);
  const int s = static_cast<int>(style);
  auto key = std::make_pair(pixelSize, s);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
  if (!f) {
    LogFault(FaultKind::Program, "Font",
             "Font: cannot open " + path_ + " at " + std::to_string(pixelSize) + " px: " + TTF_GetError());
    ok_ = false;
    return nullptr;
  }
  int ttfStyle = TTF_STYLE_NORMAL;
  if (style == FontStyle::Bold || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_BOLD;
  if (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ttfStyle |= TTF_STYLE_ITALIC;
  TTF_SetFontStyle(f, ttfStyle);
  faces_[key] = f;
  return f;
}

float FontSet::Advance(char32_t cp, int pixelSize, FontStyle style) {
  pixelSize = std::clamp(pixelSize, 1, 512);
  const uint64_t key = (static_cast<uint64_t>(cp) << 16) | (static_cast<uint64_t>(pixelSize) << 2) |
                       static_cast<uint64_t>(style);
  if (auto it = advances_.find(key); it != advances_.end()) return it->second;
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
  if (TTF_Font* f = At(pixelSize, style)) return static_cast<float>(TTF_FontLineSkip(f));
  return 1.2f * static_cast<float>(std::max(1, pixelSize));
}

SDL_Surface* FontSet::RenderLine(const std::string& utf8, int pixelSize, FontStyle style) {
  if (utf8.empty()) return nullptr;
  TTF_Font* f = At(pixelSize, style);
  if (!f) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) LogFault(FaultKind::Input, "Font", std::string("Font: cannot draw a line: ") + TTF_GetError());
  return s;
}

float TtfFontMetric::Advance(char32_t cp, int fontSize, FontStyle style) const {
  return fonts_->Advance(cp, fontSize, style);
}
float TtfFontMetric::LineHeight(int fontSize, FontStyle style) const { return fonts_->LineHeight(fontSize, style); }

}  // namespace engine::desktop
