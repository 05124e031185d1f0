/*
 * Puts a gate of saved values in front of the ordinary tap. The conditions are tested first, and a
 * failure goes to ConditionsFailed, which the derived kinds override to choose between chat and
 * tip. Once they hold, the done test, the item test and the inherited pipeline follow.
 */
#include "scenes/operation_check.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

bool OperationCheck::ConditionsHold() const {
  for (const auto& op : m_PreOp)
    if (!op || op->m_Value() == 0) return false;
  for (const auto& key : m_PreOpStr)
    if (DataMgr::GetInt(key, 0) == 0) return false;
  for (const auto& lock : m_PreLock)
    if (!lock || DataMgr::GetInt(LockKey(lock), 0) == 0) return false;
  // An empty entry is skipped here but fails the required lists above. The values differ too: a 2
  // satisfies a requirement, yet only exactly 1 rejects.
  for (const auto& op : m_RejectOp)
    if (op && op->m_Value() == 1) return false;
  return true;
}

void OperationCheck::ConditionsFailed() {
  if (!m_FailChat.empty()) StartChat(m_FailChat, nullptr, true);
}

void OperationCheck::OnPointerClick(engine::PointerEventData&) {
  if (!ConditionsHold()) {
    ConditionsFailed();
    return;
  }
  if (DoneLogged()) return;
  if (IsItemSelect(true)) {
    if (SoundManager* sound = SoundManager::Instance(); sound && !m_SoundName.empty()) sound->PlayEffect(m_SoundName);
    CompleteTween([] {});
  }
  // Reached only when the conditions hold and the operation was not yet done, since both earlier
  // exits return first. The pipeline started above may still be in its chats or animations.
  if (isClose)
    if (UIRoot* root = UIRoot::Instance()) root->Btn_ClosePop();
}

void OperationCheck2::ConditionsFailed() {
  Window_Main* bag = Bag();
  if (bag && bag->IsSelectItem()) {
    if (!m_FailChat.empty()) StartChat(m_FailChat, nullptr, true);
  } else {
    ShowTopTip(m_FailTips);
  }
}

void OperationCheck3::ConditionsFailed() {
  if (!m_FailChat.empty()) StartChat(m_FailChat, nullptr, true);
  else ShowTopTip(m_FailTip);
}

void OperationCheck3::CheckComplete() {
  if (ConditionsHold()) CompleteTween(nullptr);
}

QUORVAN_COMPONENT(OperationCheck, OperationBase, FIELD(m_PreOp), FIELD(m_PreOpStr), FIELD(m_RejectOp), FIELD(m_PreLock),
                  FIELD(isClose), FIELD(m_SoundName), FIELD(m_FailChat));
QUORVAN_COMPONENT(OperationCheck2, OperationCheck, FIELD(m_FailTips));
QUORVAN_COMPONENT(OperationCheck3, OperationCheck, FIELD(m_FailTip), METHOD(CheckComplete));
