#pragma once
// A scratch-to-reveal picture: with the required bag item selected the finger scratches a
// cover off (Eraser) or draws a hidden picture in (Draw); enough of it done completes the
// operation. The working texture is shown through the image material's "_RendTex".
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "engine/media/material.h"
#include "engine/media/texture.h"
#include "scenes/operation_base.h"

class UIDETB : public OperationBase, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  enum class DrawShape { Diamond = 0, Circle = 1 };
  enum class DrawType { Eraser = 0, Draw = 1 };
  using DrawShapeDelegate = std::function<void(engine::Vector2)>;
  using DrawTypeDelegate = std::function<void(int, int, engine::Color)>;

  using OperationBase::Init;
  // Prepares afresh on every call; a done picture shows its finished look at once.
  void Init() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // The finished look, then the operation's pipeline.
  void Complete() override;
  void InitTex();
  void Update() override;

  void DrawCircle(engine::Vector2 point);
  void DrawDiamond(engine::Vector2 point);
  void Draw(int x, int y, engine::Color color);
  void Eraser(int x, int y, engine::Color color);

  // The alpha sum of the working texture.
  double WorkingAlpha() const;

  DrawShape m_DrawShape = DrawShape::Circle;
  DrawType m_DrawType = DrawType::Eraser;
  int m_BrushScale = 80;
  float m_CompleteRate = 0.75f;
  engine::Ref<engine::Image> m_Image;
  std::shared_ptr<engine::Texture2D> m_regionTex;
  std::shared_ptr<engine::Texture2D> m_nowTex;
  engine::Ref<engine::RectTransform> m_trans;
  engine::Ref<engine::Canvas> m_canvas;
  bool m_isEnter = false;
  int m_radius = 0;
  int m_sqrtRadius = 0;
  float m_maxAlpha = 0;
  engine::Vector2 m_Ratio;
  engine::Vector2 m_halfSizedelta;
  engine::Vector2 m_startPos;
  engine::Vector2 m_endPos;
  DrawShapeDelegate m_DrawShapeMethod;
  DrawTypeDelegate m_DrawTypeMethod;

 private:
  // The look of a done picture: no pointer input, no per-frame work, revealed or hidden.
  void FinishedLook();
  void Upload();
  bool ToLocal(engine::Vector2 screen, engine::Vector2& local) const;
  void Paint(int x, int y);
  // The circle (i*i + j*j below the squared radius) or the full square around a local point.
  void PaintBrush(engine::Vector2 point, bool round);
  // Calls the open chapter root's parameterless method registered under the key, if any.
  void CallRootOperation();
  // False when the picture has nothing to measure (no texture or no alpha at all).
  bool measurable_ = false;
};

QUORVAN_ENUM_NAMES(UIDETB::DrawShape, {UIDETB::DrawShape::Diamond, "Diamond"}, {UIDETB::DrawShape::Circle, "Circle"});
QUORVAN_ENUM_NAMES(UIDETB::DrawType, {UIDETB::DrawType::Eraser, "Eraser"}, {UIDETB::DrawType::Draw, "Draw"});
