#pragma once
// Scene operations with preconditions: earlier operations, keys and locks that must be done
// and operations that must not be, each kind with its own answer when they do not hold.
#include <string>
#include <vector>

#include "scenes/operation_base.h"

class OperationCheck : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // Every precondition has a value other than 0 and no reject operation is done.
  bool ConditionsHold() const;

  std::vector<engine::Ref<OperationBase>> m_PreOp;
  std::vector<std::string> m_PreOpStr;
  std::vector<engine::Ref<OperationBase>> m_RejectOp;
  std::vector<LockRef> m_PreLock;
  // The top pop-up closes after the tap, whether or not the item test passed.
  bool isClose = false;
  std::string m_SoundName;
  std::string m_FailChat;

 protected:
  // The answer when the conditions fail.
  virtual void ConditionsFailed();
};

// With a bag item selected the fail chat, with none the fail tip.
class OperationCheck2 : public OperationCheck {
 public:
  std::string m_FailTips;

 protected:
  void ConditionsFailed() override;
};

// The fail chat, else the fail tip; events may complete it without a tap.
class OperationCheck3 : public OperationCheck {
 public:
  // The pipeline when the conditions hold, without the done and item tests.
  void CheckComplete();

  std::string m_FailTip;

 protected:
  void ConditionsFailed() override;
};
