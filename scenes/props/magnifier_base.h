#pragma once
// The magnifier: a lens dragged inside a box; the enlarged picture behind its window moves
// the other way, so the window never shows past the picture's edges.
#include "engine/engine.h"
#include "ui/drag_base.h"

class MagnifierBase : public DragBase {
 public:
  void Init() override;
  void OnDrag(engine::PointerEventData& e) override;

  engine::Ref<engine::RectTransform> m_MaskTrans;
  engine::Ref<engine::RectTransform> m_BigPicTrans;
  engine::Vector2 m_PixelRate{1, 1};
  engine::Vector2 m_MagnifierRegionPos;
};
