#include "puzzles/lock_base.h"

#include "gamedata/data_mgr.h"

void LockBase::Init(const std::vector<std::string>& itemName) {
  if (DataMgr::IsDo(m_OpreationName)) OpenInit();
  else CloseInit();
  BagPopBase::Init(itemName);
}

void LockBase::ChargeDelete() {
  if (!IgnoreChargeDelete) BagPopBase::ChargeDelete();
}

void LockBase::LockOpen() { DataMgr::SaveDo(m_OpreationName); }

bool LockBase::m_Value() const { return DataMgr::GetBool(m_OpreationName, false); }

QUORVAN_COMPONENT(LockBase, BagPopBase, FIELD(m_OpreationName), FIELD(IgnoreChargeDelete), METHOD(LockOpen));
