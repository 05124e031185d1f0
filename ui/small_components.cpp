#include "ui/small_components.h"

#include "engine/tween/shortcuts.h"
#include "ui/postprocess_mgr.h"
#include "ui/ui_links.h"

void ComponentCursorMove::Awake() {
  m_Trans = engine::RectTransform::Of(gameObject());
  engine::Vector2 target = m_Trans->anchoredPosition();
  switch (m_Direction) {
    case CursorDirection::Down: target.y -= 15; break;
    case CursorDirection::Up: target.y += 15; break;
    case CursorDirection::Left: target.x -= 15; break;
    case CursorDirection::Right: target.x += 15; break;
  }
  engine::DOAnchorPos(m_Trans.Get(), target, 0.5f).SetLoops(-1, engine::LoopType::Yoyo).SetAutoKill(false);
}

void ComponentCursorMove::OnEnable() {
  if (auto* t = m_Trans.Get()) engine::Tweens::Play(engine::TweenTarget(t));
}

void ComponentCursorMove::OnDisable() {
  if (auto* t = m_Trans.Get()) engine::Tweens::Pause(engine::TweenTarget(t));
}

void ComponentFloatingText::OnPointerClick(engine::PointerEventData&) {
  if (UiLinks::ShowFloatingText) UiLinks::ShowFloatingText(m_TextId, true);
}

void ComponentMidText::OnPointerClick(engine::PointerEventData&) {
  if (UiLinks::ShowMidText) UiLinks::ShowMidText(m_MidTextID);
}

void LPV::OnEnable() {
  if (PostprocessMgr* mgr = PostprocessMgr::m_Instance.Get())
    mgr->StartOldMoive(m_mat, PostprocessMgr::PostprocessType::OldMoive, m_Curve);
}

bool CompleteClickTip::IsComplete(bool isShow) const {
  bool operationsDone = true;
  for (const auto& op : m_Operation) {
    engine::Component* c = op.Get();
    if (!c) {
      engine::LogError("Operation is miss");
      return false;
    }
    if ((UiLinks::OperationValue ? UiLinks::OperationValue(c) : 0) <= 0) {
      operationsDone = false;
      break;
    }
  }
  bool locksDone = true;
  for (const auto& lock : m_LockBase) {
    engine::Component* c = lock.Get();
    if (!c) {
      engine::LogError("LockBase is miss");
      continue;
    }
    if (!(UiLinks::LockSolved && UiLinks::LockSolved(c))) locksDone = false;
  }
  bool keysDone = true;
  for (const auto& key : m_OperationName) {
    if (key.empty()) {
      engine::LogError("m_OperationName is miss");
      continue;
    }
    if (!UiLinks::Done(key)) keysDone = false;
  }
  if (m_Operation.empty() && m_LockBase.empty() && m_OperationName.empty()) return false;
  if (!(operationsDone && locksDone && keysDone)) return false;
  if (isShow && UiLinks::ShowTopID) UiLinks::ShowTopID(m_TipID, true);
  return true;
}

QUORVAN_COMPONENT(ComponentCursorMove, engine::Behaviour, FIELD(m_Direction));
QUORVAN_COMPONENT(ComponentFloatingText, engine::Behaviour, FIELD(m_TextId));
QUORVAN_COMPONENT(ComponentMidText, engine::Behaviour, FIELD(m_MidTextID));
QUORVAN_COMPONENT(LPV, engine::Behaviour, FIELD(m_mat), FIELD(m_Curve));
