#pragma once
// Draws a world's interface onto an SDL renderer: every graphic of every enabled canvas in
// drawing order (camera canvases behind overlays, then sorting order, then tree order), with
// masks as clip rectangles. Textures and text lines are uploaded once and kept while used.
// One shader is drawn as its content defines it: a picture-less image whose material is
// "UI/GuideHole" leaves the disc of radius "_Silder" around "_Center" (its local units) clear.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world.h"
#include "engine/desktop/font.h"
#include "engine/ui/graphic.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine::desktop {

struct DrawStats {
  int images = 0;
  int texts = 0;
  int placeholders = 0;  // images without pixels, drawn as a flat rectangle
};

// The words a picture-less image carries, or "" for none. The engine knows no names a
// person should read, so by default a placeholder is only its colour; a program may name
// what a person can tap.
using PlaceholderLabel = std::function<std::string(const Graphic&)>;

class UiRenderer {
 public:
  UiRenderer(SDL_Renderer* renderer, std::shared_ptr<FontSet> fonts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Clears to `background` and draws the interface of `world`; the screen is `width` x
  // `height` pixels (the world's screen size).
  void Draw(World& world, int width, int height, Color background = Color{0.06f, 0.06f, 0.08f, 1});
  const DrawStats& stats() const { return stats_; }

  // Draws a line of text with its top left at (x, y) in window pixels (y down); returns its
  // width. Used by the window's own pop-ups.
  int DrawLabel(const std::string& utf8, int x, int y, int pixelSize, Color color, FontStyle style = FontStyle::Normal);
  int MeasureLabel(const std::string& utf8, int pixelSize, FontStyle style = FontStyle::Normal);
  FontSet& fonts() { return *fonts_; }
  // For every renderer of the process.
  static void SetPlaceholderLabel(PlaceholderLabel label);

 private:
  struct Item;
  struct TextureEntry {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture = nullptr;
    uint64_t revision = 0;
    int64_t lastUsed = 0;
  };
  struct LineEntry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    int64_t lastUsed = 0;
  };

  void Collect(World& world);
  bool CoversScreen(const Item* item) const;
  void DrawImage(const Item& item);
  void DrawText(const Item& item);
  void DrawPlaceholder(const Item& item, Color c);
  bool DrawHole(const Item& item, Color c);
  SDL_Texture* TextureFor(const std::shared_ptr<Texture2D>& tex);
  const LineEntry* LineFor(const std::string& utf8, int pixelSize, FontStyle style);
  void Sweep();

  SDL_Renderer* renderer_;
  std::shared_ptr<FontSet> fonts_;
  int width_ = 0, height_ = 0;
  int64_t frame_ = 0;
  DrawStats stats_;
  std::vector<Item> items_;
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  std::unordered_map<std::string, LineEntry> lines_;
};

}  // namespace engine::desktop
