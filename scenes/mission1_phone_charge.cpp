#include "scenes/mission1_phone_charge.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "ui/sound_manager.h"

void Mission1PhoneCharge::OnPointerClick(engine::PointerEventData&) {
  if (m_Value() == 1) {
    Log::i("已经完成了:" + m_OperationName);
    return;
  }
  SoundManager* sound = SoundManager::Instance();
  if (!IsItemSelect(true)) {
    if (sound && !m_FailsoundName.empty()) sound->PlayEffect(m_FailsoundName);
    return;
  }
  if (sound && !m_soundName.empty()) sound->PlayEffect(m_soundName);
  engine::Ref<Mission1PhoneCharge> self(this);
  CompleteTween([self] {
    Mission1PhoneCharge* op = self.Get();
    if (!op || !DataMgr::IsDo(op->NeedOp)) return;
    OperationBase* chained = op->CompleteOp.Get();
    if (!chained) return;
    chained->Setm_Value(1);
    chained->CompleteTween([] {});
  });
}

void Mission1PhoneCharge::CompleteEnd(std::function<void()> callBack) {
  const bool saved = CompleteEndSaved(callBack);
  // A chained pipeline now blocks touch and releases it at its end.
  const bool chained = saved && DataMgr::IsDo(NeedOp) && CompleteOp;
  if (!chained) SetCanTouch(true);
}

QUORVAN_COMPONENT(Mission1PhoneCharge, OperationBase, FIELD(m_soundName), FIELD(m_FailsoundName), FIELD(CompleteOp),
                  FIELD(NeedOp));
