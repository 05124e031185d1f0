#pragma once
// A sprite: a rectangle of a texture with a pivot, as images draw it.
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/media/texture.h"

namespace engine {

class Sprite : public Asset {
 public:
  Sprite() = default;
  // `rect` in texture pixels; `pivot` normalised within the rect (0.5, 0.5 is the centre).
  Sprite(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f);
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  // A sprite of the whole texture, named after it.
  static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture2D> texture, Vector2 pivot = {0.5f, 0.5f});
  // A sprite with no pixels, only a size (layout and tests that need no image).
  static std::shared_ptr<Sprite> Blank(std::string name, float width, float height);

  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Rect textureRect() const { return rect_; }
  // Normalised pivot.
  Vector2 pivot() const { return pivot_; }
  // Pivot in pixels from the rect's bottom-left corner.
  Vector2 pivotPixels() const { return {pivot_.x * rect_.width, pivot_.y * rect_.height}; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Left, bottom, right, top border in pixels (sliced images).
  Vector4 border() const { return border_; }
  void SetBorder(Vector4 b) { border_ = b; }
  // Size in world units.
  Vector2 boundsSize() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

 private:
  std::shared_ptr<Texture2D> texture_;
  Rect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
};

}  // namespace engine
