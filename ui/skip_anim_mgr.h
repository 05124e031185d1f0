#pragma once
// The layer over a chapter film that lets the player pause it and skip to its end.
#include <functional>
#include <string>

#include "engine/engine.h"
#include "engine/media/animator.h"
#include "foundation/singleton.h"

class SkipAnimMgr : public engine::Behaviour {
 public:
  static inline StaticRef<SkipAnimMgr> m_Instance;

  const std::function<void()>& m_EndAct() const { return endAct_; }
  void Setm_EndAct(std::function<void()> act) { endAct_ = std::move(act); }
  engine::Ref<engine::Animator> m_CurrentAnimator;

  void Init() { m_Instance = this; }
  void Open(engine::Animator* anim, const std::string& animName, std::function<void()> act);
  void Close();
  void PauseAnim();
  // Ignored once the layer is closed: the film is gone.
  void ContinueAnim();
  void Btn_ClickAnim();

 private:
  std::function<void()> endAct_;
  bool open_ = false;
};
