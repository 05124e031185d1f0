/*
 * Handles taps for the item-use operations. Each kind first makes its own checks on the bag or the
 * selection, and a tap that passes them goes to TapComplete, which the kinds share. The item group
 * works differently: it picks one of its unfinished uses, runs that use's pipeline, and completes
 * itself from the callback once every use has the value 1.
 */
#include "scenes/operation_item.h"

#include "foundation/log.h"
#include "scenes/window_main.h"
#include "ui/ui_links.h"
#include "ui/ui_root.h"

void OperationItem::OnPointerClick(engine::PointerEventData&) { TapComplete(m_soundName, m_FailsoundName); }

void OperationItem2::OnPointerClick(engine::PointerEventData&) {
  if (DoneLogged()) return;
  Window_Main* bag = Bag();
  // The first missing item decides the answer and ends the tap, so one tap gives one reply however
  // many items are missing. Without a bag, each needed item counts as missing.
  for (const auto& name : m_NeedItems) {
    if (bag && bag->HasItem(name)) continue;
    // A fail chat takes precedence over the tip, and m_FailAct fires only from that chat's
    // callback; the tip path does not fire it.
    if (!m_FailChatId.empty()) {
      engine::Ref<OperationItem2> self(this);
      StartChat(
          m_FailChatId,
          [self] {
            if (OperationItem2* op = self.Get()) op->m_FailAct.Invoke();
          },
          true);
    } else {
      ShowTopTip(m_FailTopTips);
    }
    return;
  }
  TapComplete(m_soundName, m_FailsoundName);
}

void OperationItemKai::OnPointerClick(engine::PointerEventData&) {
  if (DoneLogged()) return;
  Window_Main* bag = Bag();
  for (const auto& name : m_NeedItemName)
    if (!bag || !bag->HasItem(name)) return;
  TapComplete("", "");
}

void OperationItemTip::OnPointerClick(engine::PointerEventData&) {
  if (DoneLogged()) return;
  Window_Main* bag = Bag();
  // Caught before TapComplete, so tapping with the special item selected gives its tip and cannot
  // complete the operation.
  if (!SpecialItem.empty() && bag && bag->IsSelect(SpecialItem)) {
    ShowTopTip(SpecialTip);
    return;
  }
  TapComplete(m_soundName, m_FailsoundName);
}

void OperationItemNoPop::OnPointerClick(engine::PointerEventData&) { TapComplete(m_soundName, m_FailsoundName); }

bool OperationItemNoPop::GetDeleteItem() { return ItemStep(false, true, true); }

void OperationItemGroup::OnPointerClick(engine::PointerEventData&) {
  if (m_Value() == 1) return;
  std::vector<OperationBase*> pending;
  for (const auto& use : m_Operations)
    if (use && use->m_Value() != 1) pending.push_back(use.Get());
  OperationBase* chosen = nullptr;
  // The last match wins, because chosen is overwritten: if uses A and B both accept the selected
  // item, B runs.
  for (OperationBase* use : pending)
    if (use->IsItemSelect(false)) chosen = use;
  Window_Main* bag = Bag();
  // Tested before chosen is used, so this item gets its tip even when one of the uses would accept
  // it.
  if (!m_SelectItemName.empty() && bag && bag->IsSelect(m_SelectItemName)) {
    ShowTopTip(m_SelectItemTipID);
    return;
  }
  if (chosen) {
    engine::Ref<OperationItemGroup> self(this);
    chosen->CompleteTween([self] {
      OperationItemGroup* group = self.Get();
      if (!group) return;
      for (const auto& use : group->m_Operations)
        if (!use || use->m_Value() != 1) return;
      group->CompleteGroup();
    });
    return;
  }
  // No use matched. With all of them done only the group's own completion is left; otherwise the
  // first unfinished use answers the tap for the group.
  if (pending.empty()) CompleteGroup();
  else pending.front()->IsItemSelect(true);
}

void OperationItemGroup::CompleteGroup() {
  // The value test keeps a finished group from firing its event again, since this can also be
  // called by name as a registered method.
  if (m_Value() == 1 || !IsItemSelect(false)) return;
  m_ItemsCompleteCall.Invoke();
  CompleteTween([] {});
}

QUORVAN_COMPONENT(OperationItem, OperationBase, FIELD(m_soundName), FIELD(m_FailsoundName));
QUORVAN_COMPONENT(OperationItem2, OperationBase, FIELD(m_NeedItems), FIELD(m_soundName), FIELD(m_FailsoundName),
                  FIELD(m_FailChatId), FIELD(m_FailTopTips), FIELD(m_FailAct));
QUORVAN_COMPONENT(OperationItemKai, OperationBase, FIELD(m_NeedItemName));
QUORVAN_COMPONENT(OperationItemTip, OperationBase, FIELD(SpecialItem), FIELD(SpecialTip), FIELD(m_soundName),
                  FIELD(m_FailsoundName));
QUORVAN_COMPONENT(OperationItemNoPop, OperationBase, FIELD(m_soundName), FIELD(m_FailsoundName));
QUORVAN_COMPONENT(OperationItemGroup, OperationBase, FIELD(m_Operations), FIELD(m_ItemsCompleteCall),
                  FIELD(m_SelectItemName), FIELD(m_SelectItemTipID), METHOD(CompleteGroup));

namespace {
// A tap the interface passes on to the operation item under it.
const UiLinks::Owner kItemUiLinks([] {
  // Returns true only if an enabled OperationItem took the tap. The other kinds here derive from
  // OperationBase directly, so this lookup does not find them.
  UiLinks::TapOperationItem = [](engine::GameObject* go, engine::PointerEventData& e) {
    auto* op = go ? go->GetComponent<OperationItem>() : nullptr;
    if (!op || !op->isActiveAndEnabled()) return false;
    op->OnPointerClick(e);
    return true;
  };
});
}  // namespace
