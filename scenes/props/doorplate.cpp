/*
 * Completes the plate once its conditions hold: each event schedules a delayed check, which either
 * ends quietly or plays the sound and starts the completion pipeline.
 */
#include "scenes/props/doorplate.h"

#include "foundation/log.h"
#include "ui/sound_manager.h"

// Both lists must pass; an empty list passes, while a missing operation counts as not done.
bool Doorplate::ConditionsHold() const {
  for (const auto& op : m_OperationBase)
    if (!op || op->m_Value() <= 0) return false;
  for (const auto& key : m_Preconditions)
    if (!IsDo(key)) return false;
  return true;
}

void Doorplate::On_Complete() {
  engine::Ref<Doorplate> self(this);
  DelayStart(0.05f, [self] {
    Doorplate* me = self.Get();
    if (!me) return;
    Log::i("检测解锁中");
    if (!me->ConditionsHold()) return;
    if (!me->m_SoundName.empty())
      if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(me->m_SoundName);
    me->CompleteTween(nullptr);
  });
}

QUORVAN_COMPONENT(Doorplate, OperationBase, FIELD(m_SoundName), FIELD(m_OperationBase), FIELD(m_Preconditions),
                  METHOD(On_Complete));
