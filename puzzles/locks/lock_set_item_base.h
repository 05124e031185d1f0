#pragma once
// Locks solved with bag items: the player selects an item in the bag and taps a slot or the
// lock. LockSetItemBase fills numbered slots and keeps them across loads under keys of its
// own (a tap with nothing, or with an item a slot does not take, shows its tip when set); ChemicalOperation takes
// reagents in a fixed order; SetWoodBrickOp takes a set of items in any order, each completing one scene operation
// (whose done keys are its progress).
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/event_system.h"
#include "puzzles/lock_base.h"

class OperationBase;

class LockSetItemBase : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;

  std::vector<std::string> m_ItemNames;
  std::vector<std::shared_ptr<engine::Sprite>> m_ItemSprites;
  bool m_CanGet = false;
  std::vector<int> m_MyKey;
  // Text ids shown when an empty slot is tapped with nothing selected in the bag, and with an
  // item it does not take there; "" shows none.
  std::string m_NullTip;
  std::string m_FailTip;

  // The saved keys of slot i.
  std::string SlotKey(int i) const { return m_OpreationName + "Set" + std::to_string(i); }
  std::string SlotMarkKey(int i) const { return m_OpreationName + "SET" + std::to_string(i); }

 private:
  void Save(int slot, const std::string& value);
  void ShowItem(engine::Image* slot, int item);
};

class ChemicalOperation : public LockBase {
 public:
  void CloseInit() override;
  void Btn_TriggerClick(int index) override;
  // Every reagent leaves the bag, then the base sequence.
  void LockOpen() override;

  std::vector<std::string> m_Reagnet;
  std::vector<int> m_Key;
  std::vector<engine::Ref<engine::Image>> m_Img;
  std::string m_NullTopTip1;
  std::string m_NullTopTip2;
  std::string m_FaultTopTip;
  std::string m_FaultChatID;
  std::string m_UnlockCondition;
  std::string m_FaultChat;
  std::string m_SoundName1;
  std::vector<int> m_Mykey;
  int CurrentIndex = 0;

 private:
  void Test();
  void ShowStage(int stage);
};

class SetWoodBrickOp : public LockBase, public engine::IPointerClickHandler {
 public:
  void CloseInit() override;
  // A tap on the lock's own area.
  void OnPointerClick(engine::PointerEventData& e) override;

  std::vector<std::string> m_NeedItem;
  std::list<std::string> m_ItemList;
  std::vector<engine::Ref<OperationBase>> m_Op;
  std::list<engine::Ref<OperationBase>> m_OpList;
  std::string m_nullTip;
  std::string m_FailTip;
  int CurrentIndex = 0;
};
