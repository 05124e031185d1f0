#include "scenes/chapter2/m2_pops.h"

#include <algorithm>

#include "gamedata/data_mgr.h"

void PopVentilatingDuct::Close() {
  PopBase::Close();
  CheckEndOp();
}

void PopVentilatingDuct::CheckEndOp() {
  if (!std::all_of(m_EndPreOps.begin(), m_EndPreOps.end(), [](const std::string& k) { return DataMgr::IsDo(k); }))
    return;
  if (OperationBase* end = m_EndOp.Get()) end->DoCompleteTween();
}

QUORVAN_COMPONENT(PopVentilatingDuct, PopBase, FIELD(m_EndPreOps), FIELD(m_EndOp), METHOD(CheckEndOp));
