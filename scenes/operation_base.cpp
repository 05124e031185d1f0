#include "scenes/operation_base.h"

#include "gamedata/data_mgr.h"

int OperationBase::m_Value() const { return DataMgr::GetInt(m_OperationName, 0); }

QUORVAN_COMPONENT(OperationBase, GameBase, FIELD(m_OperationName));
