#pragma once
// A bag item removed by a completion once the listed operations, locks and keys are done.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/templates/references.h"
#include "ui/pop_base.h"

class OperationBase;

// A lock a scene object names. The locks are built above the scenes, so the reference is held
// as their bag pop-up base and read from templates as a LockBase reference.
using LockRef = engine::NamedRef<BagPopBase, "LockBase">;

// The saved key of that lock ("" for none): the locks give it through the interface's link.
std::string LockKey(const LockRef& lock);

struct DeleteItem {
  std::string m_ItemName;
  std::vector<engine::Ref<OperationBase>> m_OperationCompletes;
  std::vector<LockRef> m_LockCompletes;
  std::vector<std::string> m_KeyCompletes;

  // Every listed operation above 0, every listed lock solved, every key done (a missing
  // operation or lock entry counts as not done).
  bool ConditionsHold() const;
};

// Its template fields are declared in scenes/operation_base.h, where the operation is
// complete.
