#pragma once
// Scene operations that take one of several items: the multi-select (any listed item
// serves) and the multiple-items set (independent item uses on one object, one key each).
#include <string>
#include <vector>

#include "scenes/operation_base.h"

// An item use that accepts any one of several items; the chosen name stays on its record.
class OperationMultiSelect : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<std::string> m_SelectItemNames;
};

// Independent item uses on one object; done once every use is done.
class OperationMultipleItems : public GameBase, public engine::IPointerClickHandler {
 public:
  using GameBase::Init;
  // Done uses show their completion again (chats and events included).
  void Init() override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_OperationName;
  std::vector<engine::Ref<engine::Image>> m_Images;
  std::vector<OperationInfo> m_OperationItems;
  engine::Ref<engine::Image> m_SetHay;

 private:
  void ApplyCompletion(OperationInfo& info);
  void FinalCheck();
};
