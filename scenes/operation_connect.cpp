/*
 * Moves the listed objects under a new parent, either from the callback of a tap's completion
 * pipeline or straight after Complete has applied the final state.
 */
#include "scenes/operation_connect.h"

#include "foundation/log.h"

void OperationConnect::OnPointerClick(engine::PointerEventData&) {
  if (DoneLogged()) return;
  if (!IsItemSelect(true)) return;
  // The callback looks the operation up again through a Ref and does nothing if it is gone by
  // then.
  engine::Ref<OperationConnect> self(this);
  CompleteTween([self] {
    if (OperationConnect* op = self.Get()) op->Connect();
  });
}

void OperationConnect::Complete() {
  OperationBase::Complete();
  Connect();
}

void OperationConnect::Connect() {
  engine::RectTransform* parent = m_ParentTrans.Get();
  for (const auto& child : m_Childs) {
    engine::RectTransform* c = child.Get();
    if (!c) {
      Log::Fault(FaultKind::Template, *this, "OperationConnect", "", "an empty entry in m_Childs");
      continue;
    }
    c->gameObject()->SetActive(true);
    // Without a parent set, the object is still switched on but stays under its present one.
    if (parent) c->SetParent(parent, true);
  }
}

QUORVAN_COMPONENT(OperationConnect, OperationBase, FIELD(m_ParentTrans), FIELD(m_Childs));
