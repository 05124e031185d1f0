#pragma once
// The door plate: completes once the listed operations and keys are all done. Template
// events call On_Complete whenever one of them may have changed.
#include <string>
#include <vector>

#include "scenes/operation_base.h"

class Doorplate : public OperationBase {
 public:
  // Checks 0.05 s later, so the event's own completion is written first.
  void On_Complete();

  std::string m_SoundName;
  std::vector<engine::Ref<OperationBase>> m_OperationBase;
  std::vector<std::string> m_Preconditions;

 private:
  bool ConditionsHold() const;
};
