#include "ui/skip_anim_mgr.h"

#include "ui/postprocess_mgr.h"
#include "ui/ui_links.h"

void SkipAnimMgr::Open(engine::Animator* anim, const std::string& animName, std::function<void()> act) {
  gameObject()->SetActive(true);
  open_ = true;
  m_CurrentAnimator = anim;
  if (anim) {
    anim->gameObject()->SetActive(true);
    anim->SetSpeed(1);
    anim->Play(animName, 0, 0);
  }
  endAct_ = std::move(act);
}

void SkipAnimMgr::Close() {
  gameObject()->SetActive(false);
  open_ = false;
  endAct_ = nullptr;
  m_CurrentAnimator = nullptr;
}

void SkipAnimMgr::PauseAnim() {
  if (auto* anim = m_CurrentAnimator.Get()) anim->SetSpeed(0);
  UiLinks::PauseMusic();
  if (PostprocessMgr* post = PostprocessMgr::m_Instance.Get()) post->SetisPause(true);
}

void SkipAnimMgr::ContinueAnim() {
  if (!open_) return;
  if (auto* anim = m_CurrentAnimator.Get()) anim->SetSpeed(1);
  UiLinks::ResumeMusic();
  if (PostprocessMgr* post = PostprocessMgr::m_Instance.Get()) post->SetisPause(false);
}

void SkipAnimMgr::Btn_ClickAnim() {
  UiLinks::Effect("button");
  PauseAnim();
  engine::Ref<SkipAnimMgr> self(this);
  auto yes = [self] {
    SkipAnimMgr* mgr = self.Get();
    if (!mgr) return;
    // Taken out first: the end action may open the next film with its own end action.
    auto act = std::exchange(mgr->endAct_, nullptr);
    if (act) act();
  };
  auto no = [self] {
    if (SkipAnimMgr* mgr = self.Get()) mgr->ContinueAnim();
  };
  if (UiLinks::Linked(UiLinks::AskSkipAnim, "AskSkipAnim")) UiLinks::AskSkipAnim(yes, no);
  else no();
}

QUORVAN_COMPONENT(SkipAnimMgr, engine::Behaviour, METHOD(Init), METHOD(Close), METHOD(Btn_ClickAnim));
