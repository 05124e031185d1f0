/*
 * Moves a view over a picture in two ways. Telescope uses only a drag's direction and takes a step
 * of fixed length, while Telescope2 places the view at the finger, clamped to its bounds.
 * Telescope2 gathers its material, camera and rects in OnEnable, and OnDrag works from those.
 */
#include "scenes/props/telescope.h"

#include <algorithm>

#include "ui/ui_root.h"

void Telescope::Start() { m_MoveTrans = engine::RectTransform::Of(gameObject()); }

void Telescope::OnDrag(engine::PointerEventData& eventData) {
  // An event without movement has no direction.
  if (eventData.delta.x == 0 && eventData.delta.y == 0) return;
  if (!m_MoveTrans) m_MoveTrans = engine::RectTransform::Of(gameObject());
  engine::RectTransform* t = m_MoveTrans.Get();
  if (!t) return;
  engine::Vector2 step = eventData.delta.normalized();
  engine::Vector2 next = t->anchoredPosition() + engine::Vector2{step.x * m_MoveDis, step.y * m_MoveDis};
  // A step that would leave the box is dropped on both axes, so the view does not slide along an
  // edge: with MaxX 100 and a step of 10, a move from 95 to 105 leaves it at 95.
  if (next.x > MinX && next.x < MaxX && next.y > MinY && next.y < MaxY) t->SetAnchoredPosition(next);
}

void Telescope2::OnEnable() {
  m_Material = m_Mask ? m_Mask->material : nullptr;
  UIRoot* root = UIRoot::Instance();
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  m_Camera = canvas ? canvas->worldCamera.Get() : nullptr;
  m_MyTrans = engine::RectTransform::Of(gameObject());
  engine::GameObject* parent = gameObject()->parent();
  m_Parent = parent ? engine::RectTransform::Of(parent) : nullptr;
  if (m_Material) m_Material->SetVector("_Center", {0, 0, 0, 0});
}

void Telescope2::OnDrag(engine::PointerEventData& eventData) {
  engine::RectTransform* parent = m_Parent.Get();
  engine::RectTransform* own = m_MyTrans.Get();
  if (!parent || !own) return;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, eventData.position, m_Camera.Get(),
                                                                   m_NowPos);
  // Measured before clamping: with scope 100 and the view held at MaxX 300, a finger at 350 still
  // drags it, but one at 420 does not.
  if (engine::Vector2::Distance(m_NowPos, own->anchoredPosition()) > m_Scope) return;
  const float x = std::clamp(m_NowPos.x, MinX, MaxX);
  const float y = std::clamp(m_NowPos.y, MinY, MaxY);
  if (m_Material) m_Material->SetVector("_Center", {x, y, 0, 0});
  own->SetAnchoredPosition({x, y});
}

QUORVAN_COMPONENT(Telescope, engine::Behaviour, FIELD(MaxX), FIELD(MinX), FIELD(MaxY), FIELD(MinY), FIELD(m_MoveDis));
QUORVAN_COMPONENT(Telescope2, engine::Behaviour, FIELD(m_Mask), FIELD(MaxX), FIELD(MinX), FIELD(MaxY), FIELD(MinY),
                  FIELD(m_Scope));
