/*
 * Fills a panel with one bag item and keeps the item's hint under a cover until it has been
 * bought. Open stores the item in m_info and resets the panel, then ends in ShowHintNow if the
 * hint is already owned; after a purchase the main window calls ShowHint, which fades the cover
 * instead. Both take the hint's words from the item last given to Open.
 */
#include "scenes/window_item_hint.h"

#include "engine/tween/shortcuts.h"
#include "gamedata/extension.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/tip_manager.h"

namespace {
std::string ItemId(const std::shared_ptr<ItemInfo>& info) {
  return info && info->m_bagItemInfo ? info->m_bagItemInfo->ID : std::string();
}
}  // namespace

void Window_ItemHint::Open(std::shared_ptr<ItemInfo> info) {
  isOpen = true;
  gameObject()->SetActive(true);
  m_info = std::move(info);
  if (engine::Image* cover = m_Cover.Get()) {
    // A fade left from an earlier ShowHint is finished first, or it would go on fading the cover
    // made opaque here.
    engine::Tweens::Complete(engine::TweenTarget(cover), false);
    cover->color = engine::Color{1, 1, 1, 1};
  }
  if (engine::Text* hint = m_ItemHint.Get()) hint->SetText("");
  if (engine::GameObject* button = m_Button.Get()) button->SetActive(true);
  if (engine::Text* label = m_BtnText.Get()) Extension::SetText(label, "167");
  if (!m_info) return;
  if (engine::Text* name = m_ItemName.Get()) Extension::SetText(name, m_info->m_ItemName);
  if (engine::Image* icon = m_ItemIcon.Get()) icon->sprite = m_info->m_Sprite;
  const std::string id = ItemId(m_info);
  if (engine::Text* des = m_ItemDescription.Get()) des->SetText(GameDataManager::GetItemDes(id));
  TipManager* tips = TipManager::Instance();
  if (engine::Text* price = m_GoldNumText.Get())
    price->SetText("x " + std::to_string(tips ? tips->GetItemTipGoldNum(id) : 0));
  // Comes last because it undoes the covered state and the shown button set above.
  if (!id.empty() && GameDataManager::HasItemTip(id)) ShowHintNow();
}

void Window_ItemHint::Close() {
  isOpen = false;
  gameObject()->SetActive(false);
  if (engine::Text* des = m_ItemDescription.Get()) des->SetText("");
}

void Window_ItemHint::ShowHint() {
  TipManager* tips = TipManager::Instance();
  if (engine::Text* hint = m_ItemHint.Get()) hint->SetText(tips ? tips->GetItemTipWord(ItemId(m_info)) : "");
  if (engine::Image* cover = m_Cover.Get()) engine::DOFade(cover, 0, 0.3f);
  // Measured after the text is set, as the width depends on it.
  CheckLength();
  if (engine::GameObject* button = m_Button.Get()) button->SetActive(false);
}

void Window_ItemHint::ShowHintNow() {
  TipManager* tips = TipManager::Instance();
  if (engine::Text* hint = m_ItemHint.Get()) hint->SetText(tips ? tips->GetItemTipWord(ItemId(m_info)) : "");
  if (engine::Image* cover = m_Cover.Get()) cover->color = engine::Color{1, 1, 1, 0};
  CheckLength();
  if (engine::GameObject* button = m_Button.Get()) button->SetActive(false);
}

void Window_ItemHint::CheckLength() {
  engine::Text* hint = m_ItemHint.Get();
  if (!hint) return;
  // A hint 400 wide is aligned left, one 200 wide is centred.
  hint->alignment = hint->preferredWidth() >= 370 ? engine::TextAnchor::MiddleLeft : engine::TextAnchor::MiddleCenter;
}

QUORVAN_COMPONENT(Window_ItemHint, engine::Behaviour, FIELD(m_ItemIcon), FIELD(m_ItemName), FIELD(m_ItemDescription),
                  FIELD(m_ItemHint), FIELD(m_Cover), FIELD(m_Button), FIELD(m_BtnText), FIELD(m_GoldNumText));
