#pragma once
// A bag item removed by a completion once the listed operations, locks and keys are done.
#include <string>
#include <vector>

#include "engine/engine.h"

class OperationBase;
class LockBase;

struct DeleteItem {
  std::string m_ItemName;
  std::vector<engine::Ref<OperationBase>> m_OperationCompletes;
  std::vector<engine::Ref<LockBase>> m_LockCompletes;
  std::vector<std::string> m_KeyCompletes;

  // Every listed operation above 0, every listed lock solved, every key done (a missing
  // operation or lock entry counts as not done).
  bool ConditionsHold() const;
};

// Its template fields are declared in scenes/operation_base.h, where both referenced classes
// are complete.
