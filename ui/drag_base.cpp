/*
 * Moves interface elements with the pointer by turning its screen position into a local point of
 * the parent's rectangle. DragBase keeps the distance between element and pointer from the start
 * of the drag and clamps the result; DragBtn goes to the pointer itself and reports the drag
 * through events. DragBase looks up its rectangles and camera in Init, DragBtn at every enable, so
 * a change of parent in between goes unnoticed.
 */
#include "ui/drag_base.h"

#include <algorithm>

#include "ui/ui_root.h"

namespace {
// Null when the root, its canvas or the camera is missing; callers pass that on to the conversion.
engine::Camera* InterfaceCamera() {
  UIRoot* root = UIRoot::Instance();
  engine::Canvas* canvas = root ? root->m_Canvas.Get() : nullptr;
  return canvas ? canvas->worldCamera.Get() : nullptr;
}

engine::RectTransform* ParentRect(engine::GameObject* go) {
  engine::GameObject* parent = go->parent();
  return parent ? engine::RectTransform::Of(parent) : nullptr;
}
}  // namespace

// ---- DragBase ----

void DragBase::Awake() {
  // A derived class may have initialised the element already.
  if (!m_Init) Init();
}

void DragBase::Init() {
  trans_ = engine::RectTransform::Of(gameObject());
  parent_ = ParentRect(gameObject());
  m_camera = InterfaceCamera();
  m_Init = true;
}

engine::Vector2 DragBase::LocalPointer(const engine::PointerEventData& e) const {
  engine::Vector2 local;
  if (engine::RectTransform* parent = parent_.Get())
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, m_camera.Get(), local);
  return local;
}

void DragBase::OnBeginDrag(engine::PointerEventData& e) {
  // An element at (100, 50) grabbed at (110, 45) gets the offset (-10, 5); with the pointer at
  // (210, 45) OnDrag puts it at (200, 50), within the default limits.
  if (engine::RectTransform* t = trans_.Get()) m_Offset = t->anchoredPosition() - LocalPointer(e);
}

void DragBase::OnDrag(engine::PointerEventData& e) {
  engine::RectTransform* t = trans_.Get();
  if (!t) return;
  engine::Vector2 p = LocalPointer(e) + m_Offset;
  // std::clamp requires m_Min to be no greater than m_Max on both axes.
  p.x = std::clamp(p.x, m_Min.x, m_Max.x);
  p.y = std::clamp(p.y, m_Min.y, m_Max.y);
  m_NowPos = p;
  t->SetAnchoredPosition(p);
}

void DragBase::OnEndDrag(engine::PointerEventData& /*e*/) {}

// ---- DragBtn ----

void DragBtn::OnEnable() {
  m_RectTransform = engine::RectTransform::Of(gameObject());
  m_Camera = InterfaceCamera();
  m_Parent = ParentRect(gameObject());
}

void DragBtn::OnBeginDrag(engine::PointerEventData& /*e*/) {
  if (m_RectTransform) OnBeginDragEvent.Invoke(m_RectTransform->anchoredPosition());
}

void DragBtn::OnDrag(engine::PointerEventData& e) {
  // Handlers run before the move, so they still see the previous m_NowPos, and they run even when
  // there is no rectangle to move.
  OnDragEvent.Invoke(e);
  engine::RectTransform* t = m_RectTransform.Get();
  engine::RectTransform* parent = m_Parent.Get();
  if (!t || !parent) return;
  engine::Vector2 local;
  engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, e.position, m_Camera.Get(), local);
  m_NowPos = local;
  t->SetAnchoredPosition(local);
}

void DragBtn::OnEndDrag(engine::PointerEventData& e) { onEndDrageEvent.Invoke(e); }

QUORVAN_COMPONENT(DragBase, engine::Behaviour, FIELD(m_Max), FIELD(m_Min), FIELD(m_NowPos));
QUORVAN_COMPONENT(DragBtn, engine::Behaviour, FIELD(OnBeginDragEvent), FIELD(OnDragEvent), FIELD(onEndDrageEvent));
