/*
 * Runs two kinds of operation that accept one of several items. The multi-select writes the
 * matching name into its m_SelectItem record and then goes through the usual item test and
 * pipeline. The multiple-items set has no such pipeline: a tap finds the use that fits the
 * selected item, exchanges the items, applies the pictures and events, and saves that use's key.
 * FinalCheck then derives the state of the whole set from those keys, both at load and after each
 * use.
 */
#include "scenes/operation_multi.h"

#include "engine/tween/shortcuts.h"
#include "foundation/log.h"
#include "gamedata/data_mgr.h"
#include "gamedata/game_data_manager.h"
#include "scenes/window_main.h"
#include "ui/ui_root.h"

void OperationMultiSelect::OnPointerClick(engine::PointerEventData&) {
  // Each tap starts again from the first name, so an earlier choice does not linger. With the list
  // {a, b} and b selected the record ends as b; with nothing fitting selected it stays a, and the
  // item test is made against a.
  if (!m_SelectItemNames.empty()) m_SelectItem.m_ItemName = m_SelectItemNames.front();
  if (Window_Main* bag = Bag(); bag && bag->IsSelectItem()) {
    const std::string& selected = bag->m_SelectedItem()->m_Info()->m_ItemName;
    for (const auto& name : m_SelectItemNames)
      if (name == selected) m_SelectItem.m_ItemName = name;
  }
  if (!IsItemSelect(true)) return;
  Log::i(std::string("m_IsUseDelete:") + (m_SelectItem.m_IsUseDelete ? "True" : "False"));
  CompleteTween([] {});
}

// ---- the multiple-items set ----

void OperationMultipleItems::Init() {
  GameBase::Init();
  for (OperationInfo& info : m_OperationItems)
    if (!info.m_OperationName.empty() && DataMgr::IsDo(info.m_OperationName)) ApplyCompletion(info);
  FinalCheck();
}

void OperationMultipleItems::OnPointerClick(engine::PointerEventData&) {
  Window_Main* bag = Bag();
  // The first entry whose needed item is selected decides the tap, and later entries for the same
  // item are not looked at. If that entry is already done, the tap ends without a tip.
  for (OperationInfo& info : m_OperationItems) {
    if (info.m_NeedSelectItemName.empty() || !bag || !bag->IsSelect(info.m_NeedSelectItemName)) continue;
    if (DataMgr::IsDo(info.m_OperationName)) return;
    // Every item to give must be in the table, or the use is not applied at all.
    std::vector<std::shared_ptr<ItemInfo>> gets;
    for (const auto& name : info.m_GetItemNames) {
      std::shared_ptr<ItemInfo> item = GameDataManager::GetItemInfo(name);
      if (!item) {
        Log::e("没有对应要获得的道具:" + name);
        return;
      }
      gets.push_back(std::move(item));
    }
    for (const auto& item : gets) bag->GetItem(item, true, true);
    for (const auto& name : info.m_DeleteItemNames) bag->DeleteItem(name);
    ApplyCompletion(info);
    // Must come before FinalCheck, which reads the saved keys and would otherwise still see this
    // use as open.
    DataMgr::SaveDo(info.m_OperationName);
    FinalCheck();
    return;
  }
  // Reached only when no entry fits the selection; the first entry's text speaks for the whole
  // set.
  if (!DataMgr::IsDo(m_OperationName) && !m_OperationItems.empty() &&
      !m_OperationItems.front().m_FailedTopTextId.empty())
    if (UIRoot* root = UIRoot::Instance()) root->ShowTopID(m_OperationItems.front().m_FailedTopTextId, true);
}

// Runs at load as well as after a tap, so whatever is added here must bear being repeated.
void OperationMultipleItems::ApplyCompletion(OperationInfo& info) {
  HideImages(info.m_HideImages, false);
  for (const auto& image : info.m_ShowImages)
    if (image) image->gameObject()->SetActive(true);
  ShowImages(info.m_ShowImages, false);
  Visiable(info.m_VisiableImages);
  InVisiable(info.m_InVisiableImages);
  RayCastImages(info.m_RayCastTrueImages, true);
  RayCastImages(info.m_RayCastFalseImages, false);
  ActiveObject(info.m_ObjActiveTrue, true);
  ActiveObject(info.m_ObjActiveFalse, false);
  if (!info.m_EndChat.empty()) StartChat(info.m_EndChat, nullptr, true);
  info.m_CompleteCall.Invoke();
  if (!info.m_DeleteOperationName.empty()) DataMgr::SaveDo(info.m_DeleteOperationName, "0");
}

void OperationMultipleItems::FinalCheck() {
  bool all = true;
  for (const OperationInfo& info : m_OperationItems)
    if (!DataMgr::IsDo(info.m_OperationName)) all = false;
  if (m_OperationName.empty()) return;
  if (all) DataMgr::SaveDo(m_OperationName);
  // Reads the key rather than `all`, so a set whose key was already saved is also shown as
  // finished.
  if (!DataMgr::IsDo(m_OperationName)) return;
  for (const auto& image : m_Images) {
    engine::Image* img = image.Get();
    if (!img) continue;
    auto* rect = engine::RectTransform::Of(img->gameObject());
    // One endless turn per image, however often the check runs.
    engine::Tweens::Kill(engine::TweenTarget(rect), false);
    // A full turn every 3 s, or 120 degrees a second. FastBeyond360 is needed because the shortest
    // way to -360 is no turn at all, and linear easing keeps the speed even where one loop meets
    // the next.
    engine::DORotate(rect, {0, 0, -360}, 3, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
  }
  if (engine::Image* hay = m_SetHay.Get()) hay->raycastTarget = true;
}

QUORVAN_COMPONENT(OperationMultiSelect, OperationBase, FIELD(m_SelectItemNames));
QUORVAN_COMPONENT(OperationMultipleItems, GameBase, FIELD(m_OperationName), FIELD(m_Images), FIELD(m_OperationItems),
                  FIELD(m_SetHay));
