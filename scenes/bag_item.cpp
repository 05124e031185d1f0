/*
 * Keeps one bag slot's picture, badges and highlight in step with the item it holds. Init comes
 * first and ties the slot to its window; Refresh and Clear then swap the item, while Select and
 * UnSelect change only the look. A tap does not select by itself: Btn_ItemClick hands the slot to
 * the window's SelectItem.
 */
#include "scenes/bag_item.h"

#include "gamedata/extension.h"
#include "scenes/window_main.h"
#include "ui/sound_manager.h"
#include "ui/ui_root.h"

namespace {
void SetShown(engine::Image* image, bool shown) {
  if (image) image->SetEnabled(shown);
}
}  // namespace

void BagItem::Init(Window_Main* bag) {
  bag_ = bag;
  if (engine::Image* icon = m_Icon.Get()) {
    iconTrans_ = engine::RectTransform::Of(icon->gameObject());
    // An outline already assigned is kept; otherwise the icon's own is taken, if it has one.
    if (!m_OutLine) m_OutLine = icon->gameObject()->GetComponent<engine::Outline>();
  }
}

void BagItem::Refresh(std::shared_ptr<ItemInfo> info) {
  info_ = std::move(info);
  if (engine::Image* icon = m_Icon.Get()) icon->sprite = info_ ? info_->m_Sprite : nullptr;
  // Undoes Clear, which turns the taps off; without this a reused slot would stay deaf.
  if (engine::Image* trigger = m_Trigger.Get()) trigger->raycastTarget = true;
  if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
  SetShown(m_compoundIcon.Get(), info_ && info_->m_ItemType == ItemType::Combi);
}

void BagItem::Clear() {
  info_ = nullptr;
  if (engine::Image* icon = m_Icon.Get()) icon->sprite = nullptr;
  ShowIcon(false);
  if (engine::Image* trigger = m_Trigger.Get()) trigger->raycastTarget = false;
  SetShown(m_compoundIcon.Get(), false);
}

void BagItem::ShowIcon(bool show) { SetShown(m_Icon.Get(), show); }

void BagItem::ShowCheck(bool show) {
  if (engine::Image* check = m_Check.Get()) check->gameObject()->SetActive(show);
}

void BagItem::Select() {
  if (engine::Outline* outline = m_OutLine.Get()) outline->SetEnabled(true);
  SetShown(m_Select.Get(), true);
  // An empty slot still gets its frame but leaves the top text as it is.
  if (UIRoot* root = UIRoot::Instance(); root && info_) root->ShowTop(info_->m_ItemName);
}

void BagItem::UnSelect() {
  if (engine::Outline* outline = m_OutLine.Get()) outline->SetEnabled(false);
  SetShown(m_Select.Get(), false);
  ShowCheck(false);
}

void BagItem::Btn_ItemClick() {
  RefreLanguage();
  Window_Main* bag = bag_.Get();
  // Tapping the slot that is already selected makes no sound, yet still reaches SelectItem below.
  if (!bag || bag->m_SelectedItem() != this)
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayEffect(SoundName::button);
  if (bag && info_) bag->SelectItem(this);
}

void BagItem::RefreLanguage() {
  if (engine::Text* label = m_CheckText.Get()) Extension::SetText(label, "174_1");
}

void BagItem::ChooseChooseCompound() {
  engine::Image* mark = m_chooseCompoundItem.Get();
  if (!mark) return;
  Extension::Show(mark, 0.5f);
  // Set at once, not after the half-second fade, so the mark catches taps while still fading in.
  mark->raycastTarget = true;
}

void BagItem::CancelChooseCompound() {
  engine::Image* mark = m_chooseCompoundItem.Get();
  if (!mark) return;
  Extension::Hide(mark, 0.5f);
  mark->raycastTarget = false;
}

QUORVAN_COMPONENT(BagItem, engine::Behaviour, FIELD(m_Trigger), FIELD(m_Icon), FIELD(m_Select), FIELD(m_Check),
                  FIELD(m_CheckText), FIELD(m_OutLine), FIELD(m_compoundIcon), FIELD(m_chooseCompoundItem),
                  METHOD(Btn_ItemClick));
QUORVAN_COMPONENT(BagCtr, engine::Behaviour);
