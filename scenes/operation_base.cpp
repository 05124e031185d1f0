#include "scenes/operation_base.h"

#include "gamedata/data_mgr.h"

int OperationBase::m_Value() const { return DataMgr::GetInt(m_OperationName, 0); }

void OperationBase::CompleteTween(std::function<void()> callBack) {
  DataMgr::SaveDo(m_OperationName);
  if (callBack) callBack();
}

QUORVAN_COMPONENT(OperationBase, GameBase, FIELD(m_OperationName), METHOD(DoCompleteTween));
