/*
 * Mirrors an operation's finished state in a material float: both completion overrides write
 * "_Deep" as 0.2 besides the base class's work, and startAnim reaches completion after a delay.
 */
#include "scenes/props/glass_anim.h"

#include "ui/sound_manager.h"

void GlassAnim::Init() {
  if (engine::Image* image = GetComponent<engine::Image>()) {
    // Its own copy, so a done glass does not carry into a reset chapter through the bundle.
    if (image->material && !image->material->isInstance()) image->material = image->material->Clone();
    m_Material = image->material;
  }
  // Set before the base Init, so that call already finds the value at 1.
  if (!m_PreOp.empty() && IsDo(m_PreOp)) Setm_Value(1);
  OperationBase::Init();
}

void GlassAnim::SetDeep() {
  if (m_Material) m_Material->SetFloat("_Deep", 0.2f);
}

void GlassAnim::CompleteTween(std::function<void()> callBack) {
  SetDeep();
  OperationBase::CompleteTween(std::move(callBack));
}

void GlassAnim::Complete() {
  OperationBase::Complete();
  SetDeep();
}

void GlassAnim::startAnim() {
  if (!m_SoundName.empty())
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(m_SoundName);
  // The delayed callback checks this reference instead of relying on a raw this.
  engine::Ref<GlassAnim> self(this);
  DelayStart(1, [self] {
    if (GlassAnim* me = self.Get()) me->DoCompleteTween();
  });
}

QUORVAN_COMPONENT(GlassAnim, OperationBase, FIELD(m_PreOp), FIELD(m_SoundName), METHOD(startAnim));
