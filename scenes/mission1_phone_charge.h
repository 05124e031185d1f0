#pragma once
// The chapter-1 charger: an item use that, once another key is done, completes a second
// operation right after itself (the phone starts charging).
#include <string>

#include "scenes/operation_base.h"

class Mission1PhoneCharge : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // As the base, but a completion that chains CompleteOp leaves touch to its pipeline.
  void CompleteEnd(std::function<void()> callBack) override;

  std::string m_soundName;
  std::string m_FailsoundName;
  engine::Ref<OperationBase> CompleteOp;
  std::string NeedOp;
};
