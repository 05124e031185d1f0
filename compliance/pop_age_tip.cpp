/*
 * Shows a notice whose one button destroys it together with the overlay; the handler is attached
 * only while the notice is enabled.
 */
#include "compliance/pop_age_tip.h"

#include "compliance/authentication_flow.h"

void Pop_AgeTip::OnEnable() {
  knowHook_.Attach(Btn_Know.Get(), this, [this] { OnKnow(); });
}

void Pop_AgeTip::OnDisable() { knowHook_.Detach(); }

void Pop_AgeTip::OnKnow() {
  instance = nullptr;
  engine::Destroy(gameObject());
  Authentication_Flow::DestroyRoot(true);
}

QUORVAN_COMPONENT(Pop_AgeTip, engine::Behaviour, FIELD(Btn_Know), FIELD(m_Text), METHOD(OnKnow));
