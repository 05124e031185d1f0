#pragma once
// The item-use kinds of scene operation: what a tap requires (a selected item, items in the
// bag, a special item that only gets a tip) and what it plays, and the group of item uses on
// one object.
#include <string>
#include <vector>

#include "scenes/operation_base.h"

// A plain item use.
class OperationItem : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string m_soundName;
  std::string m_FailsoundName;
};

// An item use that also needs items in the bag.
class OperationItem2 : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<std::string> m_NeedItems;
  std::string m_soundName;
  std::string m_FailsoundName;
  std::string m_FailChatId;
  std::string m_FailTopTips;
  EventTrigger m_FailAct;
};

// An item use that needs items in the bag and says nothing while they are missing.
class OperationItemKai : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::vector<std::string> m_NeedItemName;
};

// An item use with a tip of its own for one special item.
class OperationItemTip : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;

  std::string SpecialItem;
  std::string SpecialTip;
  std::string m_soundName;
  std::string m_FailsoundName;
};

// An item use whose items arrive without their pop-up.
class OperationItemNoPop : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool GetDeleteItem() override;

  std::string m_soundName;
  std::string m_FailsoundName;
};

// Several item uses on one object; the group completes once every use is done.
class OperationItemGroup : public OperationBase {
 public:
  void OnPointerClick(engine::PointerEventData& eventData) override;
  // The group's own completion, when every use is done and its own item test passes.
  void CompleteGroup();

  std::vector<engine::Ref<OperationBase>> m_Operations;
  EventTrigger m_ItemsCompleteCall;
  std::string m_SelectItemName;
  std::string m_SelectItemTipID;
};
