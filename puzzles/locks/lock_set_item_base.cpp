#include "puzzles/locks/lock_set_item_base.h"

#include <algorithm>

#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "puzzles/locks/lock_kit.h"
#include "scenes/operation_base.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

using lock_kit::Done;

namespace {

// The name of the item selected in the bag; empty when none is.
std::string SelectedName(Window_Main* main) {
  BagItem* item = main ? main->m_SelectedItem() : nullptr;
  return item && item->m_Info() ? item->m_Info()->m_ItemName : std::string();
}

int IndexOf(const std::vector<std::string>& names, const std::string& name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

void ShowTopText(const std::string& id) {
  if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(id, true);
}

}  // namespace

// ---- LockSetItemBase ----

void LockSetItemBase::CloseInit() {
  m_MyKey.assign(m_Triggers.size(), -1);
  for (size_t i = 0; i < m_Triggers.size(); ++i) {
    const int slot = static_cast<int>(i);
    int item = GameDataManager::GetMissionData(SlotKey(slot), -1);
    if (item != -1 && (item < 0 || static_cast<size_t>(item) >= m_ItemNames.size())) {
      Log::Fault(FaultKind::Input, *this, "Lock", m_OpreationName,
                 "saved item " + std::to_string(item) + " of " + SlotKey(slot) +
                     " is not one of its items; the slot loads empty");
      item = -1;
    }
    m_MyKey[i] = item;
    engine::Image* image = m_Triggers[i].Get();
    if (item < 0 || !image) continue;
    if (m_CanGet) ShowItem(image, item);
    Extension::Visiable(image);
    if (!m_CanGet) image->raycastTarget = false;
  }
  LockBase::CloseInit();
}

void LockSetItemBase::ShowItem(engine::Image* slot, int item) {
  if (item >= 0 && static_cast<size_t>(item) < m_ItemSprites.size())
    slot->sprite = m_ItemSprites[static_cast<size_t>(item)];
  slot->SetNativeSize();
}

void LockSetItemBase::Save(int slot, const std::string& value) {
  DataMgr::SaveString(SlotKey(slot), value);
  DataMgr::SaveString(SlotMarkKey(slot), "1");
}

void LockSetItemBase::Btn_TriggerClick(int index) {
  if (!InRange(index, m_MyKey.size(), "m_Triggers")) return;
  engine::Image* image = m_Triggers[static_cast<size_t>(index)].Get();
  Window_Main* main = Window_Main::GetWindow();
  if (!image || !main) return;
  const size_t slot = static_cast<size_t>(index);
  if (m_MyKey[slot] >= 0) {
    if (!m_CanGet) return;  // placed for good
    const std::string& name = m_ItemNames[static_cast<size_t>(m_MyKey[slot])];
    std::shared_ptr<ItemInfo> info = GameDataManager::GetItemInfo(name);
    if (!info) {
      // Nothing to give back: the slot keeps the item rather than lose it.
      Log::Fault(FaultKind::Content, *this, "Lock", m_OpreationName,
                 "item " + name + " has no \"BagItem\" row; slot " + std::to_string(index) + " stays filled");
      return;
    }
    main->GetItem(info, true, true);
    Save(index, "");
    m_MyKey[slot] = -1;
    Extension::Hide(image, 1.0f);
    return;
  }
  const std::string selected = SelectedName(main);
  if (selected.empty()) {
    if (!m_NullTip.empty()) ShowTopText(m_NullTip);
    return;
  }
  const int p = IndexOf(m_ItemNames, selected);
  if (p < 0 || (!m_CanGet && p != index)) {
    if (!m_FailTip.empty()) ShowTopText(m_FailTip);
    return;
  }
  if (m_CanGet) {
    ShowItem(image, p);
    Extension::Show(image, 1.0f);
  } else {
    Extension::Show(image, 1.0f);
    image->raycastTarget = false;
  }
  Save(index, std::to_string(p));
  main->UseItem(true);
  m_MyKey[slot] = p;
  for (size_t j = 0; j < m_MyKey.size(); ++j)
    if (m_MyKey[j] != static_cast<int>(j)) return;
  Latch();
  LockOpen();
}

// ---- ChemicalOperation ----

void ChemicalOperation::CloseInit() {
  m_Mykey.assign(m_Key.size(), -1);
  CurrentIndex = 0;
  LockBase::CloseInit();
}

void ChemicalOperation::ShowStage(int stage) {
  for (size_t j = 0; j < m_Img.size(); ++j)
    if (engine::Image* image = m_Img[j].Get()) {
      if (static_cast<int>(j) == stage) Extension::Show(image, 1.0f);
      else Extension::Hide(image, 1.0f);
    }
}

void ChemicalOperation::Btn_TriggerClick(int) {
  Window_Main* main = Window_Main::GetWindow();
  const std::string selected = SelectedName(main);
  const int reagent = selected.empty() ? -1 : IndexOf(m_Reagnet, selected);
  if (!Done(m_UnlockCondition) && reagent >= 0) {
    if (!m_FaultChat.empty()) StartChat(m_FaultChat, nullptr, true);
    return;
  }
  if (selected.empty()) {
    ShowTopText(CurrentIndex > 0 ? m_NullTopTip2 : m_NullTopTip1);
    return;
  }
  if (reagent < 0) {
    ShowTopText(m_FaultTopTip);
    return;
  }
  if (!InRange(CurrentIndex, m_Mykey.size(), "m_Key")) return;
  m_Mykey[static_cast<size_t>(CurrentIndex)] = reagent;
  ++CurrentIndex;
  PlaySound(m_SoundName1);
  ShowStage(CurrentIndex - 1);
  if (CurrentIndex == static_cast<int>(m_Key.size())) {
    Test();
    CurrentIndex = 0;
  }
}

void ChemicalOperation::Test() {
  for (size_t k = 0; k < m_Key.size(); ++k) {
    if (m_Mykey[k] == m_Key[k]) continue;
    for (size_t j = k; j < m_Img.size(); ++j)
      if (engine::Image* image = m_Img[j].Get()) Extension::Hide(image, 1.0f);
    if (!m_FaultChatID.empty()) StartChat(m_FaultChatID, nullptr, true);
    return;
  }
  Latch();
  LockOpen();
}

void ChemicalOperation::LockOpen() {
  if (Window_Main* main = Window_Main::GetWindow())
    for (const std::string& name : m_Reagnet) main->DeleteItem(name);
  LockBase::LockOpen();
}

// ---- SetWoodBrickOp ----

void SetWoodBrickOp::CloseInit() {
  m_ItemList.clear();
  m_OpList.clear();
  CurrentIndex = 0;
  for (size_t i = 0; i < m_NeedItem.size(); ++i) {
    OperationBase* op = i < m_Op.size() ? m_Op[i].Get() : nullptr;
    if (!op) {
      ReportFault("item " + std::to_string(i) + " has no operation in m_Op");
      continue;
    }
    if (op->m_Value() < 1) {
      m_ItemList.push_back(m_NeedItem[i]);
      m_OpList.push_back(m_Op[i]);
    } else {
      ++CurrentIndex;
    }
  }
  LockBase::CloseInit();
}

void SetWoodBrickOp::OnPointerClick(engine::PointerEventData&) {
  if (InputLocked()) return;
  Window_Main* main = Window_Main::GetWindow();
  const std::string selected = SelectedName(main);
  if (selected.empty()) {
    ShowTopTip(m_nullTip);
    return;
  }
  auto item = m_ItemList.rbegin();
  auto op = m_OpList.rbegin();
  for (; item != m_ItemList.rend() && *item != selected; ++item, ++op) {
  }
  if (item == m_ItemList.rend()) {
    ShowTopTip(m_FailTip);
    return;
  }
  ++CurrentIndex;
  PlaySound("button");
  main->DeleteItem(selected);
  if (OperationBase* operation = op->Get()) operation->CompleteTween(nullptr);
  m_ItemList.erase(std::next(item).base());
  m_OpList.erase(std::next(op).base());
  if (CurrentIndex == static_cast<int>(m_NeedItem.size())) {
    Latch();
    LockOpen();
  } else {
    ShowTopTip(m_FailTip);
  }
}

QUORVAN_COMPONENT(LockSetItemBase, LockBase, FIELD(m_ItemNames), FIELD(m_ItemSprites), FIELD(m_CanGet),
                  FIELD(m_NullTip), FIELD(m_FailTip));
QUORVAN_COMPONENT(ChemicalOperation, LockBase, FIELD(m_Reagnet), FIELD(m_Key), FIELD(m_Img), FIELD(m_NullTopTip1),
                  FIELD(m_NullTopTip2), FIELD(m_FaultTopTip), FIELD(m_FaultChatID), FIELD(m_UnlockCondition),
                  FIELD(m_FaultChat), FIELD(m_SoundName1));
QUORVAN_COMPONENT(SetWoodBrickOp, LockBase, FIELD(m_NeedItem), FIELD(m_Op), FIELD(m_nullTip), FIELD(m_FailTip));
