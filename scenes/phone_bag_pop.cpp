/*
 * Starts the listed pop-ups and then the gameplay objects after the base pop-up, and on closing
 * removes its bag item if every required key is done.
 */
#include "scenes/phone_bag_pop.h"

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "scenes/window_main.h"

void PhoneBagPop::Init(const std::vector<std::string>& paramter) {
  BagPopBase::Init(paramter);
  for (const auto& pop : m_InitPop) {
    if (pop) pop->Init(std::vector<std::string>{});
    else Log::Fault(FaultKind::Template, *this, "PhoneBagPop", "", "an empty entry in m_InitPop");
  }
  for (const auto& op : m_InitOp) {
    if (op) op->Init();
    else Log::Fault(FaultKind::Template, *this, "PhoneBagPop", "", "an empty entry in m_InitOp");
  }
}

void PhoneBagPop::Close() {
  bool done = true;
  for (const auto& key : m_DeleteNeedOp)
    if (!DataMgr::IsDo(key)) done = false;
  // The name is read while the pop-up is still open, so the removal below does not depend on what
  // closing leaves behind.
  const std::string item = m_BagItemName();
  BagPopBase::Close();
  if (!done || item.empty()) return;
  if (Window_Main* bag = Window_Main::GetWindow()) bag->DeleteItem(item);
}

QUORVAN_COMPONENT(PhoneBagPop, BagPopBase, FIELD(m_DeleteNeedOp), FIELD(m_InitOp), FIELD(m_InitPop));
