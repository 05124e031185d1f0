#pragma once
// What an interface element draws: images and texts, with their raycast and layout facts.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/material.h"
#include "engine/media/sprite.h"
#include "engine/ui/canvas.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Base of everything drawn on a canvas.
class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  std::shared_ptr<Material> material;

  RectTransform* rectTransform() const;
  Canvas* canvas() const;
  // Whether a screen point inside the rectangle counts as a hit (the alpha threshold of
  // images, masks and canvas groups above).
  virtual bool Raycast(Vector2 screen, const Camera* cam) const;
  // Drawn colour after the canvas groups above.
  Color drawnColor() const;

  // Layout facts; negative means "no opinion".
  virtual float preferredWidth() const { return -1; }
  virtual float preferredHeight() const { return -1; }

  void SetNativeSize();

  void OnEnable() override;
  void OnDisable() override;
};

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  int fillOrigin = 0;
  bool preserveAspect = false;
  // With preserveAspect: the part of the rectangle the picture leaves free shows the picture's
  // edge rows (or columns) drawn on outward, so a scene's background reaches every edge of a
  // screen of any shape without being stretched.
  bool extendEdges = false;
  // Taps on pixels whose alpha is below this miss (0: the whole rectangle counts).
  float alphaHitTestMinimumThreshold = 0.0f;

  void SetFillAmount(float v) { fillAmount = Mathf::Clamp01(v); }
  float preferredWidth() const override;
  float preferredHeight() const override;
  bool Raycast(Vector2 screen, const Camera* cam) const override;
  // Where the picture itself lies in the local space of the rectangle: the whole rectangle, or
  // with preserveAspect the largest part of it of the picture's shape, placed by the pivot.
  Rect PictureRect() const;

  // Has the picture cache decode the pictures that the components shown under `root` (itself
  // included) show or name and that it does not hold yet; `ready` runs on the main thread once
  // they are.
  static void PrefetchShown(GameObject* root, std::function<void()> ready = nullptr);
  // The same for what `root` will show once it is opened, hidden as it may be now: itself
  // whatever its parents, and below it every image that is active and enabled of itself.
  static void PrefetchWhenShown(GameObject* root, std::function<void()> ready = nullptr);
  // The pictures PrefetchWhenShown asks for, added to `out`.
  static void PicturesWhenShown(GameObject* root, std::vector<std::shared_ptr<Picture>>& out);
  // Every picture the components under `root` show or name, hidden or not (a window whose
  // pages and highlights switch on as it is used), added to `out`.
  static void PicturesUnder(GameObject* root, std::vector<std::shared_ptr<Picture>>& out);
  // The pictures of every sprite a component's fields hold (an image's own, and those a
  // component may switch an image to: a frame animation's, a lock's states), added to `out`.
  static void PicturesOf(const Component& c, std::vector<std::shared_ptr<Picture>>& out);
};

enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// Measures text. The default is deterministic: every character whose code point is below
// U+0800 advances half the font size, every other one the full size, and a line is 1.2
// font sizes high. The desktop build replaces it with the real font's metric.
struct FontMetric {
  virtual ~FontMetric() = default;
  virtual float Advance(char32_t codePoint, int fontSize, FontStyle style) const;
  virtual float LineHeight(int fontSize, FontStyle style) const;
};
void SetFontMetric(std::shared_ptr<FontMetric> metric);  // null restores the default
const FontMetric& CurrentFontMetric();

class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // font name; the metric decides what it means
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;
  bool supportRichText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool alignByGeometry = false;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  const std::string& GetText() const { return text; }
  void SetText(std::string value) { text = std::move(value); }

  // The text as shown: rich-text tags removed when rich text is on (the text itself keeps
  // them as written).
  std::string VisibleText() const;
  // Width of the longest line, no wrapping.
  float preferredWidth() const override;
  // Height of the lines, wrapped at the rectangle's width when wrapping is on.
  float preferredHeight() const override;
  // The lines as laid out for a width (no wrapping when the width is negative).
  std::vector<std::string> Lines(float width) const;

 private:
  // The last measure asked for, kept until what it depends on changes: layouts ask every
  // frame, and measuring lays the text out.
  struct Measure {
    std::string text;
    uint64_t metric = 0;
    int fontSize = 0;
    FontStyle style = FontStyle::Normal;
    bool rich = false;
    float width = 0, lineSpacing = 0;
    float value = -1;  // negative: nothing kept
  };
  bool Kept(const Measure& m, float width) const;
  float Keep(Measure& m, float width, float value) const;
  mutable Measure preferredWidth_, preferredHeight_;
};

// Draws a coloured outline around the graphic of its object.
class Outline : public Behaviour {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
};

// Clips what its children draw, and the raycasts on them, to its rectangle.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
  bool IsRaycastLocationValid(Vector2 screen, const Camera* cam) const;
};

// A mask of the rectangle alone, without a graphic.
class RectMask2D : public Mask {};

}  // namespace engine

QUORVAN_ENUM_NAMES(engine::TextAnchor, {engine::TextAnchor::UpperLeft, "UpperLeft"},
                   {engine::TextAnchor::UpperCenter, "UpperCenter"}, {engine::TextAnchor::UpperRight, "UpperRight"},
                   {engine::TextAnchor::MiddleLeft, "MiddleLeft"}, {engine::TextAnchor::MiddleCenter, "MiddleCenter"},
                   {engine::TextAnchor::MiddleRight, "MiddleRight"}, {engine::TextAnchor::LowerLeft, "LowerLeft"},
                   {engine::TextAnchor::LowerCenter, "LowerCenter"}, {engine::TextAnchor::LowerRight, "LowerRight"});
QUORVAN_ENUM_NAMES(engine::Image::Type, {engine::Image::Type::Simple, "Simple"},
                   {engine::Image::Type::Sliced, "Sliced"}, {engine::Image::Type::Tiled, "Tiled"},
                   {engine::Image::Type::Filled, "Filled"});
QUORVAN_ENUM_NAMES(engine::Image::FillMethod, {engine::Image::FillMethod::Horizontal, "Horizontal"},
                   {engine::Image::FillMethod::Vertical, "Vertical"}, {engine::Image::FillMethod::Radial90, "Radial90"},
                   {engine::Image::FillMethod::Radial180, "Radial180"},
                   {engine::Image::FillMethod::Radial360, "Radial360"});
QUORVAN_ENUM_NAMES(engine::HorizontalWrapMode, {engine::HorizontalWrapMode::Wrap, "Wrap"},
                   {engine::HorizontalWrapMode::Overflow, "Overflow"});
QUORVAN_ENUM_NAMES(engine::VerticalWrapMode, {engine::VerticalWrapMode::Truncate, "Truncate"},
                   {engine::VerticalWrapMode::Overflow, "Overflow"});
QUORVAN_ENUM_NAMES(engine::FontStyle, {engine::FontStyle::Normal, "Normal"}, {engine::FontStyle::Bold, "Bold"},
                   {engine::FontStyle::Italic, "Italic"}, {engine::FontStyle::BoldAndItalic, "BoldAndItalic"});
