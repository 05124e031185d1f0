/*
 * A tap passes TapComplete a callback that completes CompleteOp if NeedOp is done; CompleteEnd
 * repeats that test to decide who releases touch.
 */
#include "scenes/mission1_phone_charge.h"

#include "gamedata/data_mgr.h"

void Mission1PhoneCharge::OnPointerClick(engine::PointerEventData&) {
  engine::Ref<Mission1PhoneCharge> self(this);
  TapComplete(m_soundName, m_FailsoundName, [self] {
    // Looked up again through the reference, since the component may be gone by now.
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
  // Releasing touch during a chained completion would let taps in before it ends.
  if (!chained) SetCanTouch(true);
}

QUORVAN_COMPONENT(Mission1PhoneCharge, OperationBase, FIELD(m_soundName), FIELD(m_FailsoundName), FIELD(CompleteOp),
                  FIELD(NeedOp));
