#include "compliance/pop_age_tip.h"

#include "compliance/authentication_flow.h"

void Pop_AgeTip::OnEnable() {
  if (engine::Button* b = Btn_Know.Get()) knowId_ = b->onClick.AddListener(this, [this] { OnKnow(); });
}

void Pop_AgeTip::OnDisable() {
  if (engine::Button* b = Btn_Know.Get()) b->onClick.RemoveListener(knowId_);
  knowId_ = 0;
}

void Pop_AgeTip::OnKnow() {
  instance = nullptr;
  engine::Destroy(gameObject());
  Authentication_Flow::DestroyRoot(true);
}

QUORVAN_COMPONENT(Pop_AgeTip, engine::Behaviour, FIELD(Btn_Know), FIELD(m_Text), METHOD(OnKnow));
