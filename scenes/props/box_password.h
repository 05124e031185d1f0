#pragma once
// The code box: a tap with the required item selected completes it.
#include "scenes/operation_base.h"

class BoxPassword : public OperationBase {
 public:
  // No done test of its own: the item test decides.
  void OnPointerClick(engine::PointerEventData& eventData) override;
};
