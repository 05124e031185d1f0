/*
 * Holds one picked card for a compound bar. Fill takes over the card's rows and picture but leaves
 * the icon off until ShowIcon is called; a click takes the card out again.
 */
#include "phone/select_clue_item.h"

#include "gamedata/config_inference_data.h"
#include "phone/phone_clue.h"
#include "phone/phone_clue_window.h"
#include "ui/sound_manager.h"

void SelectClueItem::Fill(PhoneClue* card) {
  m_PhoneClue = card;
  m_Info = card ? card->m_Info : nullptr;
  m_InInfo = card ? card->m_IInfo : nullptr;
  if (engine::Image* icon = m_Icon.Get())
    icon->sprite = m_Info ? m_Info->m_Sprite : m_InInfo ? m_InInfo->m_Sprite : nullptr;
  ShowIcon(false);
}

void SelectClueItem::Clear() {
  m_Info = nullptr;
  m_InInfo = nullptr;
  m_PhoneClue = nullptr;
  ShowIcon(false);
}

void SelectClueItem::ShowIcon(bool shown) {
  if (m_Icon) m_Icon->gameObject()->SetActive(shown);
}

void SelectClueItem::Btn_ItemClick() {
  PhoneClue* card = m_PhoneClue.Get();
  if (Empty() || !card) return;
  SoundManager::PlayBtnClick();
  // The board is told before the card is cleared, so it still meets the card with its data.
  if (PhoneClueWindow* board = PhoneClueWindow::Instance()) board->RemoveCompound(card);
  card->Clear();
}

QUORVAN_COMPONENT(SelectClueItem, engine::Behaviour, FIELD(m_Icon), FIELD(m_IconTrans), METHOD(Btn_ItemClick));
