/*
 * Once every key in m_GDQOP is done, CheckCircle completes m_CircleEvent after 0.7 seconds, with
 * circlePending_ stopping repeated calls from queuing it twice.
 */
#include "scenes/mission2.h"

#include <algorithm>

#include "foundation/delay_call_action.h"
#include "gamedata/data_mgr.h"
#include "scenes/operation_base.h"
#include "ui/sound_manager.h"

void Mission2::PlayEffectSound(const std::string& str) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(str);
}

void Mission2::CheckCircle() {
  OperationBase* circle = m_CircleEvent.Get();
  if (!circle || circle->m_Value() > 0 || circlePending_) return;
  // An empty list passes, so the delay then starts without waiting for a key.
  if (!std::all_of(m_GDQOP.begin(), m_GDQOP.end(), [](const std::string& k) { return DataMgr::IsDo(k); })) return;
  auto* runner = Q_SDK::DelayCallAction::Instance();
  if (!runner) return;
  // Set only once a runner exists; otherwise the flag would stay set and block later calls.
  circlePending_ = true;
  engine::Ref<Mission2> self(this);
  runner->DelayStart(0.7f, [self] {
    if (!self) return;
    self->circlePending_ = false;
    OperationBase* op = self->m_CircleEvent.Get();
    // Tested again because the operation may have completed during the delay.
    if (op && op->m_Value() <= 0) op->CompleteTween(nullptr);
  });
}

QUORVAN_COMPONENT(Mission2, MissionBase, FIELD(m_CircleEvent), FIELD(m_GDQOP), METHOD(PlayEffectSound),
                  METHOD(CheckCircle));
