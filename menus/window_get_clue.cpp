/*
 * Lists the current chapter's clues in rows borrowed from the item list: Open hides the old rows,
 * then NextDebugRow reuses or copies one per clue. A tap goes through the row's action to the main
 * window's GetPhoneClue.
 */
#include "menus/window_get_clue.h"

#include "foundation/log.h"
#include "gamedata/game_data_manager.h"
#include "gamedata/language_manager.h"
#include "scenes/window_main.h"
#include "ui/window_manager.h"

Window_GetClue* Window_GetClue::OpenWindow() {
  WindowManager* wm = WindowManager::Instance();
  return wm ? wm->OpenWindow<Window_GetClue>(WindowName::Window_GetClue) : nullptr;
}

void Window_GetClue::Init(WindowName Name) {
  WindowBase::Init(Name);
  listItems.clear();
}

void Window_GetClue::Open() {
  WindowBase::Open();
  for (const auto& row : listItems)
    if (row) row->gameObject()->SetActive(false);
  auto clues = GameDataManager::GetCurrentAllClue();
  const size_t count = clues ? clues->size() : 0;
  Log::i("线索有多长 " + std::to_string(count));
  // The old rows are hidden by now, so a missing clue list leaves the window empty.
  if (!clues) return;
  engine::Ref<Window_GetClue> self(this);
  size_t used = 0;
  for (ClueInfo* clue : *clues) {
    if (!clue) continue;
    DebugGetBagItem* row = NextDebugRow(listItems, used, m_Clue.Get(), m_Content.Get());
    if (!row) break;
    row->OnClickAction = [self](const std::string& id) {
      if (self) self->Btn_GetClue(id);
    };
    // Btn_Onclick2 is the row handler that passes m_ItemID; Btn_OnClick would pass m_ItemName,
    // which is not set here.
    row->m_ItemID = clue->ID;
    if (row->m_Icon) row->m_Icon->sprite = clue->m_Sprite;
    if (row->m_Text) row->m_Text->SetText(LanguageManager::GetText1(clue->ID));
    Log::i("跑了几次 ");
  }
}

void Window_GetClue::Btn_GetClue(const std::string& id) {
  if (Window_Main* main = Window_Main::GetWindow()) main->GetPhoneClue(id, true, true);
}

QUORVAN_COMPONENT(Window_GetClue, WindowBase, FIELD(m_Clue), FIELD(m_Content));
