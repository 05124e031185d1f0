#pragma once
// A scene operation that, once done, moves objects under another parent (a rope tied to a
// post), keeping where they stand on screen.
#include <vector>

#include "scenes/operation_base.h"

class OperationConnect : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The final state, then the objects moved.
  void Complete() override;

  engine::Ref<engine::RectTransform> m_ParentTrans;
  std::vector<engine::Ref<engine::RectTransform>> m_Childs;

 private:
  void Connect();
};
