/*
 * Backs one card of the clue board, filled from either a clue row or an inference row; whichever
 * pointer is set decides the icon, the texts and the id. A tap on the card is passed to the board,
 * which moves it in or out of a bar and sets IsSelect. The detail button turns the red light off
 * and asks the board to open the row's panel.
 */
#include "phone/phone_clue.h"

#include "gamedata/config_inference_data.h"
#include "gamedata/extension.h"
#include "gamedata/language_manager.h"
#include "phone/phone_clue_window.h"
#include "ui/sound_manager.h"

void PhoneClue::Init(ClueInfo* clue, InferenceInfo* inference) {
  m_Info = clue;
  m_IInfo = inference;
  IsSelect = false;
  Clear();
  if (engine::Image* icon = m_Icon.Get())
    icon->sprite = clue ? clue->m_Sprite : inference ? inference->m_Sprite : nullptr;
  if (engine::Button* detail = m_DetailTrigger.Get()) {
    // Init may run again on the same card, and a listener left over would open the detail twice
    // for one click.
    detail->onClick.RemoveAllListeners();
    engine::Ref<PhoneClue> self(this);
    detail->onClick.AddListener(engine::Ref<engine::Object>(this), [self] {
      if (PhoneClue* card = self.Get()) card->Btn_Detail();
    });
  }
  RefreLanguage();
}

const std::string& PhoneClue::Id() const {
  static const std::string none;
  return m_Info ? m_Info->ID : m_IInfo ? m_IInfo->ID : none;
}

void PhoneClue::RefreLanguage() {
  LanguageManager* lang = LanguageManager::Instance();
  // The cast gives both branches a common base type, which the conditional needs.
  const LanguageInfo* row = m_Info ? static_cast<const LanguageInfo*>(m_Info) : m_IInfo;
  if (!lang || !row) return;
  if (m_Title) m_Title->text = m_IInfo ? LanguageManager::GetInferenceTitle(row->ID) : lang->GetText(row->ID);
  // The card's line: whole where it fits, else cut with an ellipsis (the detail reads in full).
  if (m_Des) Extension::SetTextFitting(m_Des.Get(), lang->GetClueText(row));
}

void PhoneClue::Btn_ItemClick() {
  SoundManager::PlayBtnClick();
  if (PhoneClueWindow* board = PhoneClueWindow::Instance()) board->SelectCard(this);
}

void PhoneClue::Btn_Detail() {
  // Only the light object changes here; the board's CheckNew sets it again from the archived
  // state.
  SetRedLight(false);
  PhoneClueWindow* board = PhoneClueWindow::Instance();
  if (!board) return;
  if (m_Info) board->OpenDetailPanel(m_Info);
  else if (m_IInfo) board->OpenDetailPanel(m_IInfo);
}

void PhoneClue::Clear() {
  IsSelect = false;
  if (m_SelectImg) m_SelectImg->SetActive(false);
}

void PhoneClue::SetRedLight(bool lit) {
  if (m_RedLight) m_RedLight->SetActive(lit);
}

bool PhoneClue::RedLightOn() const { return m_RedLight && m_RedLight->activeSelf(); }

QUORVAN_COMPONENT(PhoneClue, engine::Behaviour, FIELD(m_Icon), FIELD(m_SelectImg), FIELD(m_RedLight), FIELD(m_Title),
                  FIELD(m_Des), FIELD(m_DetailTrigger), METHOD(Btn_ItemClick), METHOD(Btn_Detail));
